#include <gtest/gtest.h>

#include "AnaWallClock.h"
#include "TestSupport.h"

namespace AnaWallClockTestCases {

TEST(AnaWallClockTest, MovesOnlyWithTheEngineClock) {
    testsupport::VirtualClock clock(1000000);
    constexpr int64_t kDay = 1700000000000;
    AnaWallClock::setStartForTesting(kDay);
    EXPECT_EQ(AnaWallClock::nowMs(), kDay);
    clock.Advance(1500);
    EXPECT_EQ(AnaWallClock::nowMs(), kDay + 1500);
    EXPECT_DOUBLE_EQ(AnaWallClock::nowSeconds(), (kDay + 1500) / 1000.0);
    // A clock set back (a test, a --fixed-step run rewound) moves the time of day back with it.
    clock.Advance(-500);
    EXPECT_EQ(AnaWallClock::nowMs(), kDay + 1000);
    AnaWallClock::setStartForTesting(-1);
}

} // namespace AnaWallClockTestCases
