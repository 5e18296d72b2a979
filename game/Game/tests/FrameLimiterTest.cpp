/*
 * Feeds a frame limiter clock readings made up by the tests and checks which ticks are due, how
 * much time is carried over and what time step the game gets. The limiter and the configuration
 * work as a pair: the limiter decides from the clock, and the configuration holds the interval,
 * the carried time and the frame-rate accumulator. The carried time a step returns must be stored
 * before the next step, or short ticks would never add up to a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FrameLimiter.h"
#include "GameConfig.h"

namespace FrameLimiterTestCases {

namespace {

using HalvornGame::FrameLimiter;
using HalvornGame::GameConfig;

// Far from zero on purpose: were the clocks not set by Start, the first tick would look like a
// long stall.
constexpr int32_t kStart = 1000000;

// One display-link tick as the entry point runs it: decide, then store the carried time back.
class FrameLimiterTest : public ::testing::Test {
protected:
    void SetUp() override { limiter.Start(now); }

    FrameLimiter::Tick TickAfter(int32_t ms) {
        // Added as unsigned because signed overflow is undefined; this way the clock can wrap from
        // the largest value to a negative one.
        now = static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(ms));
        const FrameLimiter::Tick tick = limiter.Step(now, config);
        // Storing caps the value at 33, so what the configuration holds can be less than
        // tick.carriedMs.
        config.SetOffsetLimitTime(tick.carriedMs);
        return tick;
    }

    GameConfig config;
    FrameLimiter limiter;
    int32_t now = kStart;
};

// One row of the cadence table; due and carried hold one entry for each gap.
struct CadenceCase {
    bool runInterval; // false: 33 ms (start-up), true: 16 ms (a run is playing)
    std::vector<int32_t> gaps;
    std::vector<bool> due;
    std::vector<int32_t> carried;
};

class FrameCadenceTest : public FrameLimiterTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(FrameCadenceTest, DueFramesAndCarriedSurplus) {
    const CadenceCase& c = GetParam();
    if (c.runInterval) {
        config.ResetLimitFrame();
    }
    std::vector<bool> due;
    std::vector<int32_t> carried;
    for (int32_t gap : c.gaps) {
        const FrameLimiter::Tick tick = TickAfter(gap);
        due.push_back(tick.due);
        // Read back from the configuration, so the cap is included: at 16 ms, two ticks of 40
        // leave 24, then 24 + 40 - 16 = 48, stored as 33.
        carried.push_back(config.GetOffsetLimitTime());
        EXPECT_EQ(limiter.IsRedrawEnabled(), tick.due);
    }
    EXPECT_THAT(due, ::testing::ElementsAreArray(c.due));
    EXPECT_THAT(carried, ::testing::ElementsAreArray(c.carried));
}

// In the stall row at 33 ms, each gap of 100 counts as 40: 40 - 33 leaves 7, then 7 + 40 - 33
// leaves 14.
INSTANTIATE_TEST_SUITE_P(Ticks, FrameCadenceTest,
                         ::testing::Values(
                             // 60 Hz at the 33 ms interval: every second tick is due; 34 keeps 1.
                             CadenceCase{false,
                                         {17, 17, 16, 17, 16, 16},
                                         {false, true, false, true, false, true},
                                         {17, 1, 17, 1, 17, 0}},
                             CadenceCase{false, {16, 17, 16, 17}, {false, true, false, true}, {16, 0, 16, 0}},
                             // At 16 ms every tick is due and a 17 ms tick carries 1.
                             CadenceCase{true, {16, 17, 17, 16}, {true, true, true, true}, {0, 1, 2, 2}},
                             // A stall counts 40 ms; the surplus is capped at 33 whatever the interval.
                             CadenceCase{false, {100, 100}, {true, true}, {7, 14}},
                             CadenceCase{true, {40, 40}, {true, true}, {24, 33}}));

TEST_F(FrameLimiterTest, StallGivesAtMostFortyMillisecondsOfGameTime) {
    const FrameLimiter::Tick tick = TickAfter(100);
    ASSERT_TRUE(tick.due);
    EXPECT_EQ(tick.elapsedMs, 40);
    EXPECT_FLOAT_EQ(tick.dt, 0.04f);
    EXPECT_FLOAT_EQ(limiter.GetLastFrameDt(), 0.04f);
}

TEST_F(FrameLimiterTest, GameDtIsTheTimeSinceThePreviousDueFrame) {
    TickAfter(16);
    const FrameLimiter::Tick tick = TickAfter(17);
    ASSERT_TRUE(tick.due);
    // The step covers both ticks, 16 + 17 ms, since the first was not due.
    EXPECT_FLOAT_EQ(tick.dt, 0.033f);
    // A tick that is not due reports its clamped elapsed time.
    const FrameLimiter::Tick idle = TickAfter(12);
    EXPECT_FALSE(idle.due);
    EXPECT_FLOAT_EQ(idle.dt, 0.012f);
}

TEST_F(FrameLimiterTest, BackwardsClockAddsNothing) {
    TickAfter(20);
    const FrameLimiter::Tick tick = TickAfter(-500);
    EXPECT_FALSE(tick.due);
    EXPECT_EQ(tick.elapsedMs, 0);
    // The 20 ms carried from the tick before survive the jump back.
    EXPECT_EQ(config.GetOffsetLimitTime(), 20);
    EXPECT_FLOAT_EQ(config.GetFpsAccumTime(), 0.02f);
}

TEST_F(FrameLimiterTest, BackwardsClockOnADueTickGivesNoNegativeDt) {
    // With 33 already carried, a tick that adds 0 ms still reaches the interval, so the frame is
    // due although the clock went back.
    config.SetOffsetLimitTime(33);
    const FrameLimiter::Tick tick = TickAfter(-500);
    ASSERT_TRUE(tick.due);
    EXPECT_FLOAT_EQ(tick.dt, 0.0f);
}

TEST_F(FrameLimiterTest, RunIntervalStoresAFullSurplusAsThirtyThree) {
    config.ResetLimitFrame();
    config.SetOffsetLimitTime(33);
    const FrameLimiter::Tick tick = TickAfter(40);
    ASSERT_TRUE(tick.due);
    // 33 + 40 - 16 = 57: the limiter reports the whole surplus, and only the stored value is
    // capped.
    EXPECT_EQ(tick.carriedMs, 57);
    EXPECT_EQ(config.GetOffsetLimitTime(), 33);
}

// The clock starts 9 below its largest value, so 21 ms later it is negative. The gap must still
// count as 21 and not as a clock running backwards, which would add 0.
TEST_F(FrameLimiterTest, ClockWrapOfTheLow32BitsCountsTheRealGap) {
    limiter.Start(INT32_MAX - 9);
    now = INT32_MAX - 9;
    const FrameLimiter::Tick tick = TickAfter(21);
    EXPECT_LT(now, 0);
    EXPECT_EQ(tick.elapsedMs, 21);
}

TEST_F(FrameLimiterTest, ElapsedTimeFeedsTheFrameRateAccumulator) {
    TickAfter(16);
    TickAfter(17);
    TickAfter(100);
    // The stall adds its clamped 40 ms, not 100: 16 + 17 + 40 = 73.
    EXPECT_NEAR(config.GetFpsAccumTime(), 0.073f, 1e-6f);
}

// Resync moves both clocks but leaves the carried 17 ms, so the next 16 ms reach 33 and the frame
// is due. Its step is 16 ms, counted from the resync and not from the last frame drawn.
TEST_F(FrameLimiterTest, ResyncDropsTheTimeInTheBackground) {
    TickAfter(16);
    TickAfter(17);
    TickAfter(17); // carried 17
    now += 60000;
    limiter.Resync(now);
    EXPECT_EQ(limiter.GetLastTime(), now);
    EXPECT_EQ(limiter.GetLastUpdateTime(), now);
    const FrameLimiter::Tick tick = TickAfter(16);
    ASSERT_TRUE(tick.due);
    EXPECT_FLOAT_EQ(tick.dt, 0.016f);
}

// A tick of 10 ms is not due and turns redrawing off, which gives Reset something to undo.
TEST_F(FrameLimiterTest, ResetRestoresTheStateBeforeTheFirstTick) {
    TickAfter(10);
    EXPECT_FALSE(limiter.IsRedrawEnabled());
    limiter.Reset();
    EXPECT_TRUE(limiter.IsRedrawEnabled());
    EXPECT_EQ(limiter.GetCurTime(), 0);
    EXPECT_EQ(limiter.GetLastTime(), 0);
    EXPECT_EQ(limiter.GetLastUpdateTime(), 0);
}

} // namespace

} // namespace FrameLimiterTestCases
