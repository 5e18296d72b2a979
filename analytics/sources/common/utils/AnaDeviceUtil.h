#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Facts about the machine, the system and this process, read from uname, /proc and the file
/// systems. A query that fails gives -1 (numbers) or nullopt (texts). The device's name is its
/// model text: the user's own name for the machine (its host name) is never read.
class AnaDeviceUtil {
public:
    /// The machine model (uname's machine, e.g. "x86_64").
    static std::optional<std::string> model();
    static std::optional<std::string> getDeviceName();
    static std::optional<std::string> getDeviceModel();
    static std::optional<std::string> getOSName();
    static std::optional<std::string> getOSModel();
    /// The system version, then the build in parentheses when there is one.
    static std::optional<std::string> getOSVersion();
    /// The system's build number; empty, as this system keeps no such file.
    static std::string get_sys_buildver();
    /// Seconds since 1970.
    static double getTime();
    /// Now in local time as "yyyy-MM-dd hh:mm:ss", the hour of a 12-hour clock.
    static std::string getCurrentTime();
    /// Free bytes of the file system at "/".
    static float getFreeSpace();
    /// Free bytes of the file system of the home (the phone's user partition).
    static float getFreeSDCard();
    /// Size in bytes of the file system of the Documents folder.
    static float getTotalSpace();
    static float getFreeMemory();
    static float getToalMem();
    /// The processor type numbers of the phone's kernel; this system has none (-1, nullopt).
    static int32_t getCpuType();
    static int32_t getCpuSubType();
    static std::optional<std::string> getCpuTypeStr();
    static std::string getCPUArchName();
    /// Processor load in percent since the previous call (since boot for the first).
    static float getCpuUsage();
    /// Battery level in percent; -100 when unknown, as the phone reports an unknown level.
    static int32_t getBatteryLevel();
    /// The main screen's size in pixels, told by the shell once its window exists; 0 x 0 until then.
    static void setMainScreenSize(int32_t width, int32_t height);
    /// "width*height" of the main screen in pixels ("0*0" when no screen was told).
    static std::string mainScreenResolution();
    static std::optional<std::string> getProcessName();
    static std::optional<std::string> getParentProcessName();
    static int32_t getProcessId();
    static int32_t getParentProcessId();

    /// The load of two readings of the cumulative tick counters (user, system, idle, nice); the
    /// differences are taken as unsigned 32-bit values, as the counters wrap there.
    static float cpuLoadBetween(const uint64_t previous[4], const uint64_t current[4]);
};
