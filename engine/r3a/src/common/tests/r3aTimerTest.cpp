#include "r3aTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace r3aTimerTestCases {

namespace {

class TimerTest : public ::testing::Test {
protected:
    void TearDown() override { r3a::TimerUseSystemClock(); }
};

// The end of a fixed-step run lets its clock run on from where it stands: no jump to the time of
// day (which would make every timer set on the run's clock fall due at once), and time still
// passes, so a shut-down that waits on a timer ends.
TEST_F(TimerTest, ALetRunVirtualClockGoesOnFromItsTimeAtTheRealRate) {
    r3a::TimerUseVirtualClock(1000);
    r3a::TimerAdvanceVirtual(500);
    r3a::TimerLetVirtualRun();
    EXPECT_TRUE(r3a::TimerIsVirtual());
    const int64_t first = r3aTimerGetUST();
    EXPECT_GE(first, 1500);
    EXPECT_LT(first, 1500 + 60 * 60 * 1000) << "jumped away from the run's time";
    int64_t later = first;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (later <= first && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        later = r3aTimerGetUST();
    }
    EXPECT_GT(later, first);

    // A new virtual clock stands still again; the system clock is the time of day.
    r3a::TimerUseVirtualClock(7);
    EXPECT_EQ(r3aTimerGetUST(), 7);
    r3a::TimerUseSystemClock();
    EXPECT_GT(r3aTimerGetUST(), int64_t{1600000000000});
}

// Letting the system clock run changes nothing: it is the time of day.
TEST_F(TimerTest, LettingTheSystemClockRunKeepsTheTimeOfDay) {
    r3a::TimerUseSystemClock();
    r3a::TimerLetVirtualRun();
    EXPECT_FALSE(r3a::TimerIsVirtual());
    EXPECT_GT(r3aTimerGetUST(), int64_t{1600000000000});
}

// The microsecond reading is of the same clock: its millisecond is the millisecond reading's, and a
// virtual clock stands at its millisecond's start.
TEST_F(TimerTest, TheMicrosecondReadingIsTheMillisecondClocksOwn) {
    r3a::TimerUseSystemClock();
    for (int i = 0; i < 100; ++i) {
        const int64_t before = r3aTimerGetUST();
        const int64_t micros = r3aTimerGetUSTMicros();
        const int64_t after = r3aTimerGetUST();
        EXPECT_LE(before, micros / 1000);
        EXPECT_GE(after, micros / 1000);
    }
    r3a::TimerUseVirtualClock(7);
    EXPECT_EQ(r3aTimerGetUSTMicros(), 7000);
    r3a::TimerAdvanceVirtual(5);
    EXPECT_EQ(r3aTimerGetUSTMicros(), 12000);
    EXPECT_EQ(r3aTimerGetUST(), 12);
}

} // namespace

} // namespace r3aTimerTestCases
