/*
 * Checks the hardware queries of DeviceHardware, and the DeviceInfo texts built on them, against
 * small trees of /proc and /sys files. A FactTree writes the files into a temporary directory and
 * makes it the root that the static queries read, until it goes out of scope. The table test asks
 * each tree by number, by getter, by name and through platform(), so the ways of asking are held
 * to one set of facts. The last test reads the real root and so checks only bounds and values that
 * do not depend on the machine.
 */
#include "OstrellDeviceHardware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OstrellDeviceInfo.h"
#include "TestSupport.h"

namespace OstrellDeviceHardwareTestCases {

namespace {

using ostrell::DeviceHardware;
using ostrell::DeviceInfo;

// Points the queries at a tree standing for "/" while a case runs, and at the real one after.
class FactTree {
public:
    // The files are written before the root is switched, so no query meets a half-made tree. Paths
    // are relative, as "/" is the directory itself; an empty map gives a root without facts.
    explicit FactTree(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) {
            mDir.Write(path, text);
        }
        DeviceHardware::SetRootForTesting(mDir.Path());
    }
    // Runs before mDir is destroyed, so the queries have left the directory before its owner goes.
    // The machine override is cleared here as well, since a test may have set one while the tree
    // was up.
    ~FactTree() {
        DeviceHardware::SetRootForTesting("");
        DeviceInfo::SetMachineIdOverride("");
    }
    // A copy's end would put the real root back while the other object's test still reads the
    // tree.
    FactTree(const FactTree&) = delete;
    FactTree& operator=(const FactTree&) = delete;

private:
    testsupport::TempDir mDir;
};

const std::string kCache = "sys/devices/system/cpu/cpu0/cache/";

// The files of one cache directory. The index is only the directory's number: Cache(1, "1",
// "Instruction", "48K") fills index1 with a first-level cache, and the trees below put data and
// instructions in either order, so level and type must decide. The line size is fixed, which is
// why each case with a cache expects 64.
std::map<std::string, std::string> Cache(int index, const char* level, const char* type, const char* size) {
    const std::string dir = kCache + "index" + std::to_string(index) + "/";
    return {{dir + "level", std::string(level) + "\n"},
            {dir + "type", std::string(type) + "\n"},
            {dir + "size", std::string(size) + "\n"},
            {dir + "coherency_line_size", "64\n"}};
}

// insert keeps the first text for a path that comes twice. The trees here avoid that by giving
// each Cache call its own index.
std::map<std::string, std::string> Join(std::vector<std::map<std::string, std::string>> parts) {
    std::map<std::string, std::string> all;
    for (const auto& part : parts) {
        all.insert(part.begin(), part.end());
    }
    return all;
}

// The getters and the numbers they stand for.
const std::pair<int32_t, uint64_t (*)()> kGetters[] = {
    {DeviceHardware::kCpuCount, DeviceHardware::cpuCount},
    {DeviceHardware::kTotalMemory, DeviceHardware::totalMemory},
    {DeviceHardware::kUserMemory, DeviceHardware::userMemory},
    {DeviceHardware::kBusFrequency, DeviceHardware::busFrequency},
    {DeviceHardware::kCpuFrequency, DeviceHardware::cpuFrequency},
    {DeviceHardware::kCacheLine, DeviceHardware::cacheLine},
    {DeviceHardware::kL1ICacheSize, DeviceHardware::L1ICacheSize},
    {DeviceHardware::kL1DCacheSize, DeviceHardware::L1DCacheSize},
    {DeviceHardware::kL2CacheSize, DeviceHardware::L2CacheSize},
    {DeviceHardware::kL3CacheSize, DeviceHardware::L3CacheSize},
};

} // namespace

// Three machines written as /proc and /sys trees: one that gives every fact Linux has, an older
// one without a frequency driver, a third-level cache, the available-memory estimate or the
// machine file, and one that gives nothing. A fact that is not there is 0; a name none.
TEST(OstrellDeviceHardware, FactsComeFromTheTreeAndAbsentOnesAreNothing) {
    // Sources that could be mistaken for each other differ: MemFree is not MemAvailable, the L1
    // sizes are 32K and 48K, and cpuinfo says 1000 MHz where the driver's 1800000 kHz must win,
    // giving 1800000000.
    const std::map<std::string, std::string> full = Join({
        {{"proc/sys/kernel/arch", "aarch64\n"},
         {"proc/sys/kernel/ostype", "Linux\n"},
         {"proc/sys/kernel/osrelease", "6.1.0-test\n"},
         {"sys/devices/system/cpu/online", "0-3,6\n"},
         {"proc/meminfo", "MemTotal:        3917824 kB\nMemFree:          512000 kB\n"
                          "MemAvailable:    2048000 kB\nBuffers:           10000 kB\n"},
         {"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n"},
         {"proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: 1000.000\n"}},
        Cache(0, "1", "Data", "32K"),
        Cache(1, "1", "Instruction", "48K"),
        Cache(2, "2", "Unified", "1024K"),
        Cache(3, "3", "Unified", "4M"),
    });
    // Here the fallbacks must answer: MemFree for the user memory, and the first "cpu MHz" line
    // for the clock, 2396.512 MHz giving 2396512000, not the second processor's 800. The count
    // stays 1 from the online list although cpuinfo has two processors.
    const std::map<std::string, std::string> older = Join({
        {{"proc/sys/kernel/ostype", "Linux\n"},
         {"sys/devices/system/cpu/online", "0\n"},
         {"proc/meminfo", "MemTotal:        1024000 kB\nMemFree:          256000 kB\n"},
         {"proc/cpuinfo", "processor\t: 0\nmodel name\t: test\ncpu MHz\t\t: 2396.512\n\nprocessor\t: 1\n"
                          "cpu MHz\t\t: 800.000\n"}},
        Cache(0, "1", "Instruction", "16K"),
        Cache(1, "1", "Data", "16K"),
        Cache(2, "2", "Unified", "256K"),
    });
    // 64 bits wide so that the products are too: 3917824 * 1024 is 4011851776, more than a 32-bit
    // int holds.
    const uint64_t KiB = 1024;
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::map<int32_t, uint64_t> numbers; // every other number is 0
        // "hw.machine" also sets what platform() must return; a case without it expects an empty
        // text there.
        std::map<std::string, std::optional<std::string>> names;
    };
    // The online list "0-3,6" counts 4 + 1 = 5 processors, while "0-3,banana" counts 0, not 4: one
    // bad part voids the list. Likewise an unknown unit (32Q), a clock of nan and a size beyond 64
    // bits give 0, but the line size beside them is still read. Names with an empty part, a slash
    // or ".." must give none, even where a file such as ostype exists.
    const Case cases[] = {
        {"every fact",
         full,
         {{DeviceHardware::kCpuCount, 5},
          {DeviceHardware::kTotalMemory, 3917824 * KiB},
          {DeviceHardware::kUserMemory, 2048000 * KiB},
          {DeviceHardware::kCpuFrequency, 1800000000},
          {DeviceHardware::kCacheLine, 64},
          {DeviceHardware::kL1ICacheSize, 48 * KiB},
          {DeviceHardware::kL1DCacheSize, 32 * KiB},
          {DeviceHardware::kL2CacheSize, 1024 * KiB},
          {DeviceHardware::kL3CacheSize, 4096 * KiB}},
         {{"hw.machine", "aarch64"},
          {"kern.ostype", "Linux"},
          {"kernel.osrelease", "6.1.0-test"},
          {"kern.nothing", std::nullopt},
          {"hw", std::nullopt},
          {"", std::nullopt},
          {"kern..ostype", std::nullopt},
          {"kern.ostype.", std::nullopt},
          {"../kernel.ostype", std::nullopt},
          {"kernel/ostype", std::nullopt}}},
        {"an older machine",
         older,
         {{DeviceHardware::kCpuCount, 1},
          {DeviceHardware::kTotalMemory, 1024000 * KiB},
          {DeviceHardware::kUserMemory, 256000 * KiB},
          {DeviceHardware::kCpuFrequency, 2396512000},
          {DeviceHardware::kCacheLine, 64},
          {DeviceHardware::kL1ICacheSize, 16 * KiB},
          {DeviceHardware::kL1DCacheSize, 16 * KiB},
          {DeviceHardware::kL2CacheSize, 256 * KiB}},
         {{"hw.machine", std::nullopt}, {"kern.ostype", "Linux"}}},
        {"nothing", {}, {}, {{"hw.machine", std::nullopt}, {"kern.ostype", std::nullopt}}},
        {"damaged texts",
         Join({{{"sys/devices/system/cpu/online", "0-3,banana\n"},
                {"proc/meminfo", "MemTotal:        lots kB\nMemAvailable:\n"},
                {"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "fast\n"},
                {"proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: nan\n"}},
               Cache(0, "1", "Data", "32Q"),
               Cache(1, "2", "Unified", "99999999999999999999K")}),
         {{DeviceHardware::kCacheLine, 64}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so each case ends with the real root back before the
        // next tree is made.
        const FactTree tree(c.files);
        // More numbers are asked than kGetters lists, a negative one among them, so that one
        // without a fact is seen to give 0.
        for (int32_t number = -1; number <= 30; ++number) {
            const auto expected = c.numbers.find(number);
            EXPECT_EQ(DeviceHardware::getSysInfo(number), expected == c.numbers.end() ? 0 : expected->second)
                << number;
        }
        // In the first case the two L1 sizes differ, so getters swapped between them would show
        // there.
        for (const auto& [number, getter] : kGetters) {
            EXPECT_EQ(getter(), DeviceHardware::getSysInfo(number)) << number;
        }
        for (const auto& [name, value] : c.names) {
            EXPECT_EQ(DeviceHardware::getSysInfoByName(name), value) << name;
        }
        // platform() has no way to say "none", so a missing machine name becomes an empty text.
        // The count comes first because at() throws for a case that lists no such name.
        EXPECT_EQ(DeviceHardware::platform(), c.names.count("hw.machine") != 0
                                                  ? c.names.at("hw.machine").value_or("")
                                                  : "");
    }
}

// The device texts rest on the same facts: the counts in them are the tree's.
TEST(OstrellDeviceHardware, DeviceTextsCarryTheFacts) {
    const FactTree tree(Join({
        {{"proc/sys/kernel/arch", "aarch64\n"},
         {"sys/devices/system/cpu/online", "0-1\n"},
         {"proc/meminfo", "MemTotal:        3917824 kB\nMemAvailable:    2048000 kB\n"}},
        Cache(0, "1", "Data", "32K"),
        Cache(1, "1", "Instruction", "48K"),
        Cache(2, "2", "Unified", "1024K"),
    }));
    // Needs no machine override, and a cache level the tree lacks, here the third, is left out of
    // the text rather than shown as 0.
    EXPECT_EQ(DeviceInfo::DCache(), "line:64 L1(I):48K L1(D):32K L2:1024K");
    DeviceInfo::SetMachineIdOverride("iPhone5,2");
    EXPECT_EQ(DeviceInfo::DCPU(), "2core clock:1.3GHz(max:1.3GHz),ARMV7s,A6");
    // The sizes are the tree's, in units of 1024 kB: 3917824 / 1024 = 3826 and 2048000 / 1024 =
    // 2000. The clock and memory type are in no file of the tree; they go with the machine
    // identifier.
    EXPECT_EQ(DeviceInfo::DMemory(), "3826M(user:2000M) clock:533MHz,LPDDR2,2*32bit");
    DeviceInfo::SetMachineIdOverride("");
    // The environment can name the machine too, so the tree's arch is expected only when that
    // variable is not set.
    if (std::getenv("HALVORN_MACHINE_ID") == nullptr) {
        EXPECT_EQ(DeviceInfo::modelPlatform(), "aarch64");
    }
    // A machine of no group has no hardware texts, whatever its facts.
    EXPECT_EQ(DeviceInfo::DCPU(), std::nullopt);
    EXPECT_EQ(DeviceInfo::DMemory(), std::nullopt);
}

// On the machine the tests run on: what every Linux machine gives.
TEST(OstrellDeviceHardware, ThisMachineGivesItsFacts) {
    EXPECT_FALSE(DeviceHardware::platform().empty());
    EXPECT_EQ(DeviceHardware::getSysInfoByName("kern.ostype"), "Linux");
    EXPECT_GE(DeviceHardware::cpuCount(), 1u);
    EXPECT_GT(DeviceHardware::totalMemory(), 0u);
    // A bound instead of a value, as the free share changes from moment to moment.
    EXPECT_LE(DeviceHardware::userMemory(), DeviceHardware::totalMemory());
    EXPECT_EQ(DeviceHardware::busFrequency(), 0u);
}

} // namespace OstrellDeviceHardwareTestCases
