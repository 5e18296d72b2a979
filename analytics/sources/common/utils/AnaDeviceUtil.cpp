/*
 * Answers queries about the device, the system and the process from host facts, system calls and
 * the text files under /proc. Small helpers read and parse, and turn failures into nullopt or -1,
 * which the public methods pass on. Most queries keep nothing between calls; the screen size and
 * the previous processor reading are shared state, each under its own mutex.
 */
#include "AnaDeviceUtil.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "AnaBundleUtil.h"
#include "AnaWallClock.h"
#include "HostDevice.h"
#include "HostPaths.h"
#include "r3aLog.h"

namespace {

// Guards both sides as a pair, so a reader never gets the width of one call with the height of
// another.
std::mutex gScreenMutex;
int32_t gScreenWidth = 0;
int32_t gScreenHeight = 0;

std::optional<std::string> NonEmpty(std::string text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

// The first bytes of a kernel file: the lines wanted come first, and a file such as /proc/stat
// grows with the number of processors and interrupts.
std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) {
    // The descriptor is closed by hand below, so a new early return after this point must close it
    // too.
    const int fd = host::OpenRegularFile(path, O_RDONLY, true);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text(maxBytes, '\0');
    size_t used = 0;
    // One read may return less than asked, so reading goes on until the limit or the end of the
    // file. An interrupted read is repeated; another error ends the loop and keeps what came
    // before it, so the result can be an empty text rather than nullopt.
    while (used < maxBytes) {
        const ssize_t got = read(fd, &text[used], maxBytes - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        used += static_cast<size_t>(got);
    }
    close(fd);
    text.resize(used);
    return text;
}

// The value of a "Key:   123 kB" line of /proc/meminfo, in bytes.
std::optional<uint64_t> MemInfoBytes(const std::string& text, const char* key) {
    // A newline is put before both the key and the text, so a key matches only at the start of a
    // line, the first line included: "Cached" does not match inside "SwapCached:".
    const std::string wanted = std::string("\n") + key + ":";
    const std::string lines = "\n" + text;
    const size_t at = lines.find(wanted);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const char* value = lines.c_str() + at + wanted.size();
    char* end = nullptr;
    // strtoull reports overflow through errno but never clears it, so an old error would look like
    // a failure here.
    errno = 0;
    const unsigned long long kib = std::strtoull(value, &end, 10);
    // Refuses a value without digits, one too large to parse, and one whose product with 1024
    // would wrap. "MemFree:   123 kB" gives 125952.
    if (end == value || errno != 0 || kib > UINT64_MAX / 1024) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(kib) * 1024;
}

float StatvfsBytes(const std::string& path, bool freeOnly) {
    struct statvfs fs {};
    if (statvfs(path.c_str(), &fs) != 0) {
        return -1.0f;
    }
    const uint64_t blocks = freeOnly ? fs.f_bfree : fs.f_blocks;
    // f_frsize is the unit of both block counts. Multiplying as double keeps a huge file system
    // from overflowing 64 bits; the float result is then rounded to about seven digits.
    return static_cast<float>(static_cast<double>(blocks) * static_cast<double>(fs.f_frsize));
}

std::optional<std::string> CommandName(pid_t pid) {
    std::optional<std::string> text = ReadHead("/proc/" + std::to_string(pid) + "/comm", 64);
    if (!text) {
        return std::nullopt;
    }
    // The kernel ends the name with a newline, which is cut off.
    const size_t end = text->find('\n');
    if (end != std::string::npos) {
        text->resize(end);
    }
    return *text;
}

// Guards the last reading, which all callers of getCpuUsage share: each call starts a new interval
// for the next caller, whoever that is. The zeros make the first call measure from boot.
std::mutex gCpuMutex;
uint64_t gPreviousTicks[4] = {0, 0, 0, 0}; // user, system, idle, nice

} // namespace

std::optional<std::string> AnaDeviceUtil::model() {
    return NonEmpty(host::GetDeviceFacts().model);
}

std::optional<std::string> AnaDeviceUtil::getDeviceName() {
    return model();
}

std::optional<std::string> AnaDeviceUtil::getDeviceModel() {
    return model();
}

std::optional<std::string> AnaDeviceUtil::getOSName() {
    return NonEmpty(host::GetDeviceFacts().systemName);
}

std::optional<std::string> AnaDeviceUtil::getOSModel() {
    return model();
}

std::optional<std::string> AnaDeviceUtil::getOSVersion() {
    std::optional<std::string> version = NonEmpty(host::GetDeviceFacts().systemVersion);
    const std::string build = get_sys_buildver();
    // The build text is empty at present, so the version is returned without parentheses.
    if (version && !build.empty()) {
        *version += "(" + build + ")";
    }
    return version;
}

std::string AnaDeviceUtil::get_sys_buildver() {
    return std::string();
}

double AnaDeviceUtil::getTime() {
    return AnaWallClock::nowSeconds();
}

std::string AnaDeviceUtil::getCurrentTime() {
    const time_t seconds = static_cast<time_t>(AnaWallClock::nowMs() / 1000);
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::string();
    }
    char text[64];
    const size_t length = strftime(text, sizeof(text), "%Y-%m-%d %I:%M:%S", &local);
    return std::string(text, length);
}

float AnaDeviceUtil::getFreeSpace() {
    return StatvfsBytes("/", true);
}

float AnaDeviceUtil::getFreeSDCard() {
    return StatvfsBytes(host::HomeDirectory(), true);
}

float AnaDeviceUtil::getTotalSpace() {
    // Asking for the path also creates the folder, which statvfs needs to find.
    return StatvfsBytes(AnaBundleUtil::getBundleUserDoucmentPath(), false);
}

float AnaDeviceUtil::getFreeMemory() {
    const std::optional<std::string> text = ReadHead("/proc/meminfo", 8192);
    const std::optional<uint64_t> bytes = text ? MemInfoBytes(*text, "MemFree") : std::nullopt;
    return bytes ? static_cast<float>(*bytes) : -1.0f;
}

float AnaDeviceUtil::getToalMem() {
    const std::optional<std::string> text = ReadHead("/proc/meminfo", 8192);
    const std::optional<uint64_t> bytes = text ? MemInfoBytes(*text, "MemTotal") : std::nullopt;
    return bytes ? static_cast<float>(*bytes) : -1.0f;
}

int32_t AnaDeviceUtil::getCpuType() {
    return -1;
}

int32_t AnaDeviceUtil::getCpuSubType() {
    return -1;
}

std::optional<std::string> AnaDeviceUtil::getCpuTypeStr() {
    const int32_t type = getCpuType();
    const int32_t subType = getCpuSubType();
    // Either number missing means no text at all, so a caller never gets half a pair such as
    // "-1-3".
    if (type == -1 || subType == -1) {
        return std::nullopt;
    }
    return std::to_string(type) + "-" + std::to_string(subType);
}

std::string AnaDeviceUtil::getCPUArchName() {
    utsname names{};
    if (uname(&names) != 0) {
        return std::string();
    }
    return names.machine;
}

float AnaDeviceUtil::cpuLoadBetween(const uint64_t previous[4], const uint64_t current[4]) {
    uint64_t delta[4];
    for (int i = 0; i < 4; ++i) {
        // Unsigned subtraction stays right across a wrap: from 4294967290 to 5 gives 11. The sums
        // below are 64 bits wide, so adding the four differences cannot overflow.
        delta[i] =
            static_cast<uint32_t>(static_cast<uint32_t>(current[i]) - static_cast<uint32_t>(previous[i]));
    }
    // Nice ticks count in the total but not as busy: differences of user 30, system 10, idle 50
    // and nice 10 give 40 of 100, so 40 percent.
    const uint64_t busy = delta[0] + delta[1];
    const uint64_t total = busy + delta[2] + delta[3];
    // No tick between two readings: nothing was busy (0/0 would give no number at all).
    if (total == 0) {
        return 0.0f;
    }
    return static_cast<float>(busy) / static_cast<float>(total) * 100.0f;
}

float AnaDeviceUtil::getCpuUsage() {
    // "cpu  user nice system idle ..." in clock ticks since boot.
    const std::optional<std::string> text = ReadHead("/proc/stat", 512);
    uint64_t user = 0, nice = 0, system = 0, idle = 0;
    // All four numbers must be read, otherwise the stored reading stays as it was and the next
    // good call measures from there.
    if (!text || std::sscanf(text->c_str(), "cpu %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64, &user, &nice,
                             &system, &idle) != 4) {
        r3aLog("Failed to fetch vm statistics");
        return -1.0f;
    }
    // The file lists nice second, but the array keeps it last, the order cpuLoadBetween expects.
    const uint64_t current[4] = {user, system, idle, nice};
    // Held over both the calculation and the store, so no other caller can replace the old reading
    // in between.
    std::lock_guard<std::mutex> lock(gCpuMutex);
    const float load = cpuLoadBetween(gPreviousTicks, current);
    std::memcpy(gPreviousTicks, current, sizeof(current));
    return load;
}

int32_t AnaDeviceUtil::getBatteryLevel() {
    return -100;
}

std::optional<std::string> AnaDeviceUtil::getProcessName() {
    return CommandName(getpid());
}

std::optional<std::string> AnaDeviceUtil::getParentProcessName() {
    return CommandName(getppid());
}

int32_t AnaDeviceUtil::getProcessId() {
    return static_cast<int32_t>(getpid());
}

int32_t AnaDeviceUtil::getParentProcessId() {
    return static_cast<int32_t>(getppid());
}

void AnaDeviceUtil::setMainScreenSize(int32_t width, int32_t height) {
    // Both sides must be positive or both become 0: 1920 by 0 is kept as 0 by 0, never as half a
    // size.
    std::lock_guard<std::mutex> lock(gScreenMutex);
    // A negative side is no screen at all.
    gScreenWidth = width > 0 && height > 0 ? width : 0;
    gScreenHeight = width > 0 && height > 0 ? height : 0;
}

std::string AnaDeviceUtil::mainScreenResolution() {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    return std::to_string(gScreenWidth) + "*" + std::to_string(gScreenHeight);
}
