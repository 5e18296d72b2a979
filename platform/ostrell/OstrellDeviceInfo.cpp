/*
 * Answers questions about the device from two strings, the system version and the machine
 * identifier, each taken from its override if set, else from an environment variable, else from a
 * default. The model tests compare the start of the identifier, and the same tests choose the row
 * of fixed hardware text that is joined with counts read from the real machine. The version tests
 * compare one parsed number, which is kept after the first use. One mutex guards both overrides
 * and that number; it is not recursive, so functions here release it before calling another that
 * takes it.
 */
#include "OstrellDeviceInfo.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/utsname.h>

#include "OstrellDeviceHardware.h"

namespace ostrell {

namespace {

constexpr const char* kDefaultSystemVersion = "17.0";

std::mutex gDeviceInfoLock;
// Empty means no override, for this and for the machine identifier below.
std::string gVersionOverride;
std::string gMachineOverride;
// The parsed version kept by getiOSVersion; 0.0 means not computed yet.
double gVersion = 0.0;

struct ModelEntry {
    const char* prefix;
    const char* text;
};

// No prefix here begins another, so at most one row fits an identifier. DModel puts the identifier
// where "%s" stands, so every text needs one.
const ModelEntry kModels[] = {
    {"iPhone1,1", "iPhone(WiFi,GSM)<%s>"},
    {"iPhone1,2", "iPhone 3G(WiFi,GSM,WCDMA)<%s>"},
    {"iPhone2,1", "iPhone 3GS(WiFi,GSM,WCDMA)<%s>"},
    {"iPhone3,1", "iPhone 4(WiFi,GSM,WCDMA)<%s>"},
    {"iPhone3,2", "iPhone 4 Proto(WiFi,GSM,WCDMA,CDMA2000)<%s>"},
    {"iPhone3,3", "iPhone 4(WiFi,GSM,WCDMA,CDMA2000)<%s>"},
    {"iPhone4,1", "iPhone 4S(WiFi,GSM,WCDMA,CDMA2000)<%s>"},
    {"iPhone5,1", "iPhone 5(WiFi,GSM,WCDMA,LTE)<%s>"},
    {"iPhone5,2", "iPhone 5(WiFi,GSM,WCDMA,CDMA2000,LTE)<%s>"},
    {"iPod1,1", "iPod Touch 1th(WiFi)<%s>"},
    {"iPod2,1", "iPod Touch 2th(WiFi)<%s>"},
    {"iPod3,1", "iPod Touch 3th(WiFi)<%s>"},
    {"iPod4,1", "iPod Touch 4th(WiFi)<%s>"},
    {"iPod5,1", "iPod Touch 5th(WiFi)<%s>"},
    {"iPad1,1", "iPad(WiFi)<%s>"},
    {"iPad1,2", "iPad(WiFi,GSM,WCDMA)<%s>"},
    {"iPad2,1", "iPad 2(WiFi)<%s>"},
    {"iPad2,2", "iPad 2(WiFi,GSM,WCDMA)<%s>"},
    {"iPad2,3", "iPad 2(WiFi,CDMA2000)<%s>"},
    {"iPad2,4", "iPad 2<%s>"},
    {"iPad2,5", "iPad Mini(WiFi)<%s>"},
    {"iPad2,6", "iPad Mini<%s>"},
    {"iPad2,7", "iPad Mini(GSM,CDMA2000)<%s>"},
    {"iPad3,1", "new iPad(WiFi)<%s>"},
    {"iPad3,2", "new iPad(WiFi,GSM,WCDMA,LTE)<%s>"},
    {"iPad3,3", "new iPad(WiFi,GSM,WCDMA,CDMA2000,LTE)<%s>"},
};

// The row's test is a plain function pointer run at each lookup, so a changed machine identifier
// takes effect at once.
struct HardwareEntry {
    bool (*matches)();
    const char* cpu;
    const char* memory;
    const char* bus;
};

// The group functions join several models under one row and give isiPodTouch(int) the argument
// that a bare pointer in kHardware cannot carry.
bool GroupOld() {
    return DeviceInfo::isiPhone2G() || DeviceInfo::isiPhone3G() || DeviceInfo::isiPodTouch(1) ||
           DeviceInfo::isiPodTouch(2);
}
bool Group3GS() {
    return DeviceInfo::isiPhone3GS() || DeviceInfo::isiPodTouch(3);
}
bool Group4() {
    return DeviceInfo::isiPhone4() || DeviceInfo::isiPodTouch(4);
}
bool Group4S() {
    return DeviceInfo::isiPhone4S() || DeviceInfo::isiPodTouch(5);
}

const HardwareEntry kHardware[] = {
    {GroupOld, "clock:412MHz(max:620MHz),ARMV6", "clock:133MHz,LPDDR,16bit", "32bit-wide clock:103MHz"},
    {Group3GS, "clock:600MHz(max:833MHz),ARMV7", "clock:200MHz,LPDDR,32bit", "32bit-wide clock:100MHz"},
    {Group4, "clock:800MHz(max:1GHz),ARMV7,A4", "clock:200MHz,LPDDR,2*32bit", "64bit-wide clock:100MHz"},
    {Group4S, "clock:800MHz(max:1GHz),ARMV7,A5", "clock:400MHz,LPDDR2,2*32bit", "64bit-wide clock:200MHz"},
    {DeviceInfo::isiPhone5, "clock:1.3GHz(max:1.3GHz),ARMV7s,A6", "clock:533MHz,LPDDR2,2*32bit",
     "64bit-wide clock:?MHz"},
    {DeviceInfo::isiPad1, "clock:1GHz(max:1GHz),ARMV7,A4", "clock:200MHz,LPDDR,2*32bit",
     "64bit-wide clock:100MHz"},
    {DeviceInfo::isiPad2, "clock:1GHz(max:1GHz),ARMV7,A5", "clock:400MHz,LPDDR2,2*32bit",
     "64bit-wide clock:250MHz"},
    {DeviceInfo::isiPad3, "clock:1GHz(max:1GHz),ARMV7,A5X", "clock:400MHz,LPDDR2,4*32bit",
     "64bit-wide clock:250MHz"},
};

// The first row whose test holds, or nullptr, as for an iPad Mini, which isiPad2 does not cover.
// Each test run asks for the machine identifier afresh.
const HardwareEntry* HardwareGroup() {
    for (const HardwareEntry& entry : kHardware) {
        if (entry.matches()) {
            return &entry;
        }
    }
    return nullptr;
}

bool MachineStartsWith(std::initializer_list<const char*> prefixes) {
    const std::string machine = DeviceInfo::modelPlatform();
    for (const char* prefix : prefixes) {
        // An identifier shorter than the prefix compares unequal. This is a prefix test alone, so
        // "iPhone1,1" also accepts "iPhone1,12".
        if (machine.compare(0, std::strlen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// A variable set to the empty string counts as unset.
std::string SettingOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

// Takes gDeviceInfoLock itself, so calling it with the lock held would deadlock.
std::string SystemVersionText() {
    std::lock_guard<std::mutex> lock(gDeviceInfoLock);
    return !gVersionOverride.empty() ? gVersionOverride
                                     : SettingOr("HALVORN_SYSTEM_VERSION", kDefaultSystemVersion);
}

// The leading decimal number of text: digits, then a point and digits.
double LeadingNumber(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    // Only the first point is taken in: "5.0.1" is cut to "5.0".
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
    }
    // Cutting first keeps strtod from reading exponents, hexadecimal or "inf". Text that does not
    // start with a number leaves "", which gives 0.
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

std::string SystemName() {
    utsname names{};
    return uname(&names) == 0 ? names.sysname : "";
}

} // namespace

std::string DeviceInfo::modelPlatform() {
    {
        // The inner block frees the lock before the environment and the kernel's files are read.
        std::lock_guard<std::mutex> lock(gDeviceInfoLock);
        if (!gMachineOverride.empty()) {
            return gMachineOverride;
        }
    }
    // The fallback is an argument, so the hardware is asked even when the variable is set.
    return SettingOr("HALVORN_MACHINE_ID", DeviceHardware::platform());
}

std::string DeviceInfo::DModel() {
    const std::string machine = modelPlatform();
    const char* format = "unknown<%s>";
    for (const ModelEntry& entry : kModels) {
        if (machine.compare(0, std::strlen(entry.prefix), entry.prefix) == 0) {
            format = entry.text;
            break;
        }
    }
    // The identifier is spliced in rather than passed through printf, so a "%" in it stays plain
    // text. "iPod5,1" gives "iPod Touch 5th(WiFi)<iPod5,1>", and "x86_64" gives "unknown<x86_64>".
    const std::string pattern = format;
    const size_t at = pattern.find("%s");
    return pattern.substr(0, at) + machine + pattern.substr(at + 2);
}

std::string DeviceInfo::DSystem() {
    return SystemName() + " " + SystemVersionText();
}

std::optional<std::string> DeviceInfo::DCPU() {
    const HardwareEntry* group = HardwareGroup();
    if (group == nullptr) {
        return std::nullopt;
    }
    // The count is this machine's and the rest the phone's: 8 processors played as "iPhone4,1"
    // give "8core clock:800MHz(max:1GHz),ARMV7,A5".
    return std::to_string(DeviceHardware::cpuCount()) + "core " + group->cpu;
}

std::optional<std::string> DeviceInfo::DMemory() {
    const HardwareEntry* group = HardwareGroup();
    if (group == nullptr) {
        return std::nullopt;
    }
    // The shift by 20 turns bytes into whole mebibytes, rounding down: 8589934592 bytes give
    // "8192M". A size that cannot be read shows as 0M.
    return std::to_string(DeviceHardware::totalMemory() >> 20) + "M(user:" +
           std::to_string(DeviceHardware::userMemory() >> 20) + "M) " + group->memory;
}

std::optional<std::string> DeviceInfo::DBus() {
    const HardwareEntry* group = HardwareGroup();
    return group == nullptr ? std::nullopt : std::optional<std::string>(group->bus);
}

std::string DeviceInfo::DCache() {
    // The line stays in bytes while the cache sizes are divided down to kibibytes, so 32768 gives
    // "32K". A cache that is not reported shows as 0K.
    return "line:" + std::to_string(DeviceHardware::cacheLine()) +
           " L1(I):" + std::to_string(DeviceHardware::L1ICacheSize() / 1024) +
           "K L1(D):" + std::to_string(DeviceHardware::L1DCacheSize() / 1024) +
           "K L2:" + std::to_string(DeviceHardware::L2CacheSize() / 1024) + "K";
}

bool DeviceInfo::isiPhone2G() {
    return MachineStartsWith({"iPhone1,1"});
}
bool DeviceInfo::isiPhone3G() {
    return MachineStartsWith({"iPhone1,2"});
}
bool DeviceInfo::isiPhone3GS() {
    return MachineStartsWith({"iPhone2,1"});
}
bool DeviceInfo::isiPhone4() {
    return MachineStartsWith({"iPhone3,1", "iPhone3,2", "iPhone3,3"});
}
bool DeviceInfo::isiPhone4S() {
    return MachineStartsWith({"iPhone4,1"});
}
bool DeviceInfo::isiPhone5() {
    return MachineStartsWith({"iPhone5,1", "iPhone5,2"});
}
bool DeviceInfo::isiPodTouch(int generation) {
    if (generation < 1 || generation > 5) {
        return false;
    }
    // The named string keeps the characters alive while MachineStartsWith reads the pointer.
    // Generation 4 gives "iPod4,1".
    const std::string prefix = "iPod" + std::to_string(generation) + ",1";
    return MachineStartsWith({prefix.c_str()});
}
bool DeviceInfo::isiPad1() {
    return MachineStartsWith({"iPad1,1", "iPad1,2"});
}
bool DeviceInfo::isiPad2() {
    return MachineStartsWith({"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"});
}
bool DeviceInfo::isiPad3() {
    return MachineStartsWith({"iPad3,1", "iPad3,2", "iPad3,3"});
}
// These identifiers have no row in kModels or kHardware, so DModel gives "unknown<iPad3,4>" and
// DCPU gives nullopt.
bool DeviceInfo::isiPad4() {
    return MachineStartsWith({"iPad3,4", "iPad3,5", "iPad3,6"});
}
bool DeviceInfo::isiPadMini() {
    return MachineStartsWith({"iPad2,5", "iPad2,6", "iPad2,7"});
}

// Looks at the family alone, so an "iPhone" identifier missing from kModels is still an "iPhone".
std::string DeviceInfo::modelName() {
    const std::pair<const char*, const char*> families[] = {
        {"iPhone", "iPhone"}, {"iPod", "iPod touch"}, {"iPad", "iPad"}};
    const std::string machine = modelPlatform();
    for (const auto& [prefix, name] : families) {
        if (machine.compare(0, std::strlen(prefix), prefix) == 0) {
            return name;
        }
    }
    return SystemName();
}

// The lengths in the three family tests are those of the names modelName returns and must change
// with them.
bool DeviceInfo::isiPhone() {
    return modelName().compare(0, 6, "iPhone") == 0;
}
bool DeviceInfo::isiPodTouch() {
    return modelName().compare(0, 10, "iPod touch") == 0;
}
bool DeviceInfo::isiPad() {
    return modelName().compare(0, 4, "iPad") == 0;
}

bool DeviceInfo::is568hScreen() {
    // A desktop window has no phone screen whose height could be 568 points.
    static const bool tall = false;
    return tall;
}

double DeviceInfo::getiOSVersion() {
    {
        std::lock_guard<std::mutex> lock(gDeviceInfoLock);
        // A version under 0.1 is never treated as kept, so unreadable text is parsed again at each
        // call. Once a number is kept, later changes to the environment variable do not reach the
        // version tests, though DSystem shows them.
        if (gVersion >= 0.1) {
            return gVersion;
        }
    }
    const double version = LeadingNumber(SystemVersionText());
    std::lock_guard<std::mutex> lock(gDeviceInfoLock);
    gVersion = version;
    return version;
}

// Each threshold lies below the version it admits, here 7.0, so the tests do not rest on exact
// equality of decimal fractions.
bool DeviceInfo::isiOS7plus() {
    return getiOSVersion() > 6.9;
}
bool DeviceInfo::isiOS6plus() {
    return getiOSVersion() > 5.9;
}
// "5.0.1" parses as 5.0, which is not above 5.0 and fails, while "5.1" passes.
bool DeviceInfo::isiOS5_1plus() {
    return getiOSVersion() > 5.0;
}
bool DeviceInfo::isiOS5plus() {
    return getiOSVersion() > 4.9;
}
bool DeviceInfo::isiOS4_3plus() {
    return getiOSVersion() > 4.2;
}
bool DeviceInfo::isiOS4_2plus() {
    return getiOSVersion() > 4.1;
}
bool DeviceInfo::isiOS4_1plus() {
    return getiOSVersion() > 4.0;
}
bool DeviceInfo::isiOS4plus() {
    return getiOSVersion() > 3.9;
}
bool DeviceInfo::isiOS3_2plus() {
    return getiOSVersion() > 3.1;
}
bool DeviceInfo::isiOS3_1plus() {
    return getiOSVersion() > 3.0;
}
bool DeviceInfo::isiOS3plus() {
    return getiOSVersion() > 2.9;
}

void DeviceInfo::SetSystemVersionOverride(const std::string& version) {
    std::lock_guard<std::mutex> lock(gDeviceInfoLock);
    gVersionOverride = version;
    // Drops the kept number so that the next version test parses the new text.
    gVersion = 0.0;
}

void DeviceInfo::SetMachineIdOverride(const std::string& machine) {
    std::lock_guard<std::mutex> lock(gDeviceInfoLock);
    // Nothing derived from the identifier is kept, so there is no value to reset here.
    gMachineOverride = machine;
}

} // namespace ostrell
