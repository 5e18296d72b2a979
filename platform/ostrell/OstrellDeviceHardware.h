#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The device's hardware queries, on which the device texts rest. The phone answers them from its
// kernel's hardware table; Linux keeps the same facts in /proc and /sys, read at every call. A fact
// this machine does not give (no bus clock on a PC, no third-level cache, a processor without a
// frequency driver) is 0, the count or size of nothing, and a named value it does not know is none.
namespace ostrell {

class DeviceHardware {
public:
    // The numbers of the phone's hardware table that the queries below ask.
    static constexpr int32_t kCpuCount = 3;
    static constexpr int32_t kTotalMemory = 5;
    static constexpr int32_t kUserMemory = 6;
    static constexpr int32_t kBusFrequency = 14;
    static constexpr int32_t kCpuFrequency = 15;
    static constexpr int32_t kCacheLine = 16;
    static constexpr int32_t kL1ICacheSize = 17;
    static constexpr int32_t kL1DCacheSize = 18;
    static constexpr int32_t kL2CacheSize = 20;
    static constexpr int32_t kL3CacheSize = 22;

    // A named system value as text. "hw.machine" is the kernel's machine name; any other dotted
    // name is the kernel value of that name under /proc/sys, the phone's "kern." read as Linux's
    // "kernel." ("kern.ostype" gives "Linux"). None for a name that is no such value.
    static std::optional<std::string> getSysInfoByName(const std::string& name);
    // A value of the hardware table by its number: a count, bytes or hertz; 0 when this machine
    // does not give it or the number is none of the above. Memory is 64 bits wide: a PC's does not
    // fit the phone's 32.
    static uint64_t getSysInfo(int32_t number);

    // The machine identifier ("hw.machine"); empty when unreadable.
    static std::string platform();
    // Processors online.
    static uint64_t cpuCount();
    // The processor's highest clock in hertz.
    static uint64_t cpuFrequency();
    static uint64_t busFrequency();
    // Physical memory, and the memory user programs can have, in bytes.
    static uint64_t totalMemory();
    static uint64_t userMemory();
    // The first processor's caches in bytes, and the line of its level-1 data cache.
    static uint64_t cacheLine();
    static uint64_t L1ICacheSize();
    static uint64_t L1DCacheSize();
    static uint64_t L2CacheSize();
    static uint64_t L3CacheSize();

    // Tests: the folder that stands for "/" when /proc and /sys are read (empty: the real ones).
    static void SetRootForTesting(const std::string& root);
};

} // namespace ostrell
