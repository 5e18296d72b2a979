#include "OstrellDeviceHardware.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "HostPaths.h"

namespace ostrell {

namespace {

std::mutex gHardwareLock;
std::string gHardwareRoot;

// /proc/cpuinfo lists every processor; even a large machine's stays well below this.
constexpr size_t kMaxFactFileBytes = 4 * 1024 * 1024;
// A processor's caches are listed as index0, index1, ...; no processor has this many.
constexpr int kMaxCacheIndexes = 32;
constexpr size_t kMaxSysInfoNameBytes = 128;

std::string HardwareRoot() {
    std::lock_guard<std::mutex> lock(gHardwareLock);
    return gHardwareRoot;
}

// The text of a file under /proc or /sys, its last line break left out; none when it cannot be read.
std::optional<std::string> ReadFact(const std::string& path) {
    const int fd = open((HardwareRoot() + path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    const bool read = host::ReadBoundedFile(fd, kMaxFactFileBytes, text);
    close(fd);
    if (!read) {
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The whole number at the start of text (at most 18 digits, so it cannot overflow), with at where it
// ended; none without a digit.
std::optional<uint64_t> LeadingDigits(const std::string& text, size_t& at) {
    const size_t start = at;
    uint64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 18) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        ++at;
    }
    if (at == start || (at < text.size() && text[at] >= '0' && text[at] <= '9')) {
        return std::nullopt;
    }
    return value;
}

// A size as /sys writes one ("32K", "8M", "64"), in bytes; 0 for anything else.
uint64_t SizeInBytes(const std::optional<std::string>& text) {
    if (!text) {
        return 0;
    }
    size_t at = 0;
    const std::optional<uint64_t> value = LeadingDigits(*text, at);
    if (!value) {
        return 0;
    }
    const std::string unit = text->substr(at);
    const uint64_t scale = unit.empty() ? 1 : unit == "K" ? 1024 : unit == "M" ? 1024 * 1024 : 0;
    return scale != 0 && *value <= UINT64_MAX / scale ? *value * scale : 0;
}

// The processors of a list such as "0-7,9,12-13"; 0 when the text is no such list.
uint64_t ProcessorsListed(const std::string& text) {
    uint64_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        const std::optional<uint64_t> first = LeadingDigits(text, at);
        std::optional<uint64_t> last = first;
        if (first && at < text.size() && text[at] == '-') {
            ++at;
            last = LeadingDigits(text, at);
        }
        if (!first || !last || *last < *first || *last - *first >= (uint64_t{1} << 20)) {
            return 0;
        }
        count += *last - *first + 1;
        if (at < text.size() && text[at] != ',') {
            return 0;
        }
        at += at < text.size() ? 1 : 0;
    }
    return count;
}

// The value of a "Key: value" line of /proc/meminfo in bytes (the kernel writes kibibytes); none
// when the key is not there.
std::optional<uint64_t> MemoryLine(const std::string& meminfo, const std::string& key) {
    size_t line = 0;
    while (line < meminfo.size()) {
        const size_t end = meminfo.find('\n', line);
        const std::string text = meminfo.substr(line, end == std::string::npos ? std::string::npos : end - line);
        if (text.compare(0, key.size() + 1, key + ":") == 0) {
            size_t at = text.find_first_not_of(" \t", key.size() + 1);
            if (at == std::string::npos) {
                return std::nullopt;
            }
            const std::optional<uint64_t> value = LeadingDigits(text, at);
            if (!value) {
                return std::nullopt;
            }
            const bool kib = text.compare(at, std::string::npos, " kB") == 0;
            if (kib && *value > UINT64_MAX / 1024) {
                return std::nullopt;
            }
            return kib ? *value * 1024 : *value;
        }
        if (end == std::string::npos) {
            break;
        }
        line = end + 1;
    }
    return std::nullopt;
}

uint64_t MemoryFact(std::initializer_list<const char*> keys) {
    const std::optional<std::string> meminfo = ReadFact("/proc/meminfo");
    if (!meminfo) {
        return 0;
    }
    for (const char* key : keys) {
        if (const std::optional<uint64_t> bytes = MemoryLine(*meminfo, key)) {
            return *bytes;
        }
    }
    return 0;
}

struct CacheFact {
    int level;
    const char* type; // as /sys names it
};

// The size (or, with line set, the line) of the first processor's cache of level and type.
uint64_t CacheFactOf(const CacheFact& wanted, bool line) {
    for (int i = 0; i < kMaxCacheIndexes; ++i) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        const std::optional<std::string> level = ReadFact(dir + "level");
        if (!level) {
            break;
        }
        if (*level == std::to_string(wanted.level) && ReadFact(dir + "type") == std::string(wanted.type)) {
            return SizeInBytes(ReadFact(dir + (line ? "coherency_line_size" : "size")));
        }
    }
    return 0;
}

// A processor clock in hertz: the frequency driver's highest (in kilohertz), else the first
// processor's "cpu MHz" of /proc/cpuinfo.
uint64_t ProcessorClock() {
    if (const std::optional<std::string> khz = ReadFact("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        size_t at = 0;
        const std::optional<uint64_t> value = LeadingDigits(*khz, at);
        if (value && at == khz->size()) {
            return *value * 1000;
        }
    }
    const std::optional<std::string> cpuinfo = ReadFact("/proc/cpuinfo");
    const size_t key = cpuinfo ? cpuinfo->find("\ncpu MHz") : std::string::npos;
    const size_t colon = key == std::string::npos ? key : cpuinfo->find(':', key);
    if (colon == std::string::npos || cpuinfo->find('\n', key + 1) < colon) {
        return 0;
    }
    const double mhz = std::strtod(cpuinfo->c_str() + colon + 1, nullptr);
    // Nothing clocks beyond a terahertz; anything else is no clock.
    return std::isfinite(mhz) && mhz > 0 && mhz < 1e6 ? static_cast<uint64_t>(std::llround(mhz * 1e6)) : 0;
}

bool SysInfoNamePart(const std::string& part) {
    if (part.empty()) {
        return false;
    }
    for (const char c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> DeviceHardware::getSysInfoByName(const std::string& name) {
    if (name.size() > kMaxSysInfoNameBytes) {
        return std::nullopt;
    }
    std::string path = "/proc/sys";
    size_t start = 0;
    int parts = 0;
    while (start <= name.size()) {
        const size_t dot = name.find('.', start);
        std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!SysInfoNamePart(part)) {
            return std::nullopt;
        }
        // The phone's kernel branch has the same values under Linux's name.
        path += "/" + (parts == 0 && part == "kern" ? std::string("kernel") : part);
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts < 2) {
        return std::nullopt;
    }
    if (name == "hw.machine") {
        if (std::optional<std::string> arch = ReadFact("/proc/sys/kernel/arch")) {
            return arch;
        }
        // Kernels before 6.1 give it through uname alone, which a test's tree cannot stand in for.
        utsname names{};
        if (HardwareRoot().empty() && uname(&names) == 0) {
            return std::string(names.machine);
        }
        return std::nullopt;
    }
    return ReadFact(path);
}

uint64_t DeviceHardware::getSysInfo(int32_t number) {
    switch (number) {
        case kCpuCount: {
            const std::optional<std::string> online = ReadFact("/sys/devices/system/cpu/online");
            return online ? ProcessorsListed(*online) : 0;
        }
        case kTotalMemory:
            return MemoryFact({"MemTotal"});
        case kUserMemory:
            // Kernels before 3.14 do not estimate what is available; what is free is the nearest.
            return MemoryFact({"MemAvailable", "MemFree"});
        case kBusFrequency:
            // No Linux interface gives a PC's bus clock.
            return 0;
        case kCpuFrequency:
            return ProcessorClock();
        case kCacheLine:
            return CacheFactOf({1, "Data"}, true);
        case kL1ICacheSize:
            return CacheFactOf({1, "Instruction"}, false);
        case kL1DCacheSize:
            return CacheFactOf({1, "Data"}, false);
        case kL2CacheSize:
            return CacheFactOf({2, "Unified"}, false);
        case kL3CacheSize:
            return CacheFactOf({3, "Unified"}, false);
        default:
            return 0;
    }
}

std::string DeviceHardware::platform() {
    return getSysInfoByName("hw.machine").value_or("");
}
uint64_t DeviceHardware::cpuCount() {
    return getSysInfo(kCpuCount);
}
uint64_t DeviceHardware::cpuFrequency() {
    return getSysInfo(kCpuFrequency);
}
uint64_t DeviceHardware::busFrequency() {
    return getSysInfo(kBusFrequency);
}
uint64_t DeviceHardware::totalMemory() {
    return getSysInfo(kTotalMemory);
}
uint64_t DeviceHardware::userMemory() {
    return getSysInfo(kUserMemory);
}
uint64_t DeviceHardware::cacheLine() {
    return getSysInfo(kCacheLine);
}
uint64_t DeviceHardware::L1ICacheSize() {
    return getSysInfo(kL1ICacheSize);
}
uint64_t DeviceHardware::L1DCacheSize() {
    return getSysInfo(kL1DCacheSize);
}
uint64_t DeviceHardware::L2CacheSize() {
    return getSysInfo(kL2CacheSize);
}
uint64_t DeviceHardware::L3CacheSize() {
    return getSysInfo(kL3CacheSize);
}

void DeviceHardware::SetRootForTesting(const std::string& root) {
    std::lock_guard<std::mutex> lock(gHardwareLock);
    gHardwareRoot = root;
}

} // namespace ostrell
