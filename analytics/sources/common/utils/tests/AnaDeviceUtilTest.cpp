/*
 * Checks processor load, system facts and the formatted time. Load is tested on fixed tick counts;
 * live readings are only held to ranges, since they vary by host. The time test fixes both the
 * clock and the time zone, then puts the zone back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AnaDeviceUtil.h"
#include "AnaWallClock.h"
#include "TestSupport.h"

namespace AnaDeviceUtilTestCases {

TEST(AnaDeviceUtilTest, ProcessorLoadIsTheBusyShareOfTheTicksBetweenReadings) {
    struct Case {
        uint64_t previous[4]; // user, system, idle, nice
        uint64_t current[4];
        float load;
    };
    // Nice ticks count towards the total but not as busy: in the first case (30 + 10) of 100 ticks
    // gives 40. In the last, 32 user and 32 idle ticks give 50.
    const Case cases[] = {
        {{0, 0, 0, 0}, {30, 10, 50, 10}, 40.0f},
        {{100, 100, 100, 100}, {100, 100, 100, 100}, 0.0f}, // no tick between the readings
        // The counters wrap at 32 bits: 0xFFFFFFF0 to 0x1_00000010 is 32 ticks.
        {{0xFFFFFFF0u, 0, 0, 0}, {0x100000010ull, 0, 32, 0}, 50.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(AnaDeviceUtil::cpuLoadBetween(c.previous, c.current), c.load);
    }
    const float load = AnaDeviceUtil::getCpuUsage();
    EXPECT_GE(load, 0.0f);
    EXPECT_LE(load, 100.0f);
}

TEST(AnaDeviceUtilTest, SystemAndProcessFactsComeFromTheKernel) {
    // Ties the test to the name of its executable; renaming the binary breaks it.
    EXPECT_EQ(AnaDeviceUtil::getProcessName(), "analytics_tests");
    EXPECT_EQ(AnaDeviceUtil::getProcessId(), static_cast<int32_t>(getpid()));
    EXPECT_TRUE(AnaDeviceUtil::getParentProcessName().has_value());
    EXPECT_GT(AnaDeviceUtil::getToalMem(), 0.0f);
    EXPECT_GE(AnaDeviceUtil::getFreeMemory(), 0.0f);
    EXPECT_LE(AnaDeviceUtil::getFreeMemory(), AnaDeviceUtil::getToalMem());
    EXPECT_GT(AnaDeviceUtil::getFreeSpace(), 0.0f);
    EXPECT_EQ(AnaDeviceUtil::getCpuTypeStr(), std::nullopt);
    EXPECT_EQ(AnaDeviceUtil::get_sys_buildver(), "");
}

TEST(AnaDeviceUtilTest, TheTimeOfDayUsesATwelveHourClock) {
    testsupport::VirtualClock clock(1000000);
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string savedZone = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 2023-11-14 22:13:20 UTC.
    AnaWallClock::setStartForTesting(1700000000000);
    EXPECT_EQ(AnaDeviceUtil::getCurrentTime(), "2023-11-14 10:13:20");
    EXPECT_DOUBLE_EQ(AnaDeviceUtil::getTime(), 1700000000.0);
    AnaWallClock::setStartForTesting(-1);
    if (saved) {
        setenv("TZ", savedZone.c_str(), 1);
    } else {
        // An unset TZ means the system's default zone, which an empty string would not restore.
        unsetenv("TZ");
    }
    tzset();
}

} // namespace AnaDeviceUtilTestCases
