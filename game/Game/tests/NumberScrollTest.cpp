// Rolling numbers of the settlement page: the step, the updates to the end, and the stops.

#include <gtest/gtest.h>

#include <cstdint>

#include "NumberScroll.h"

namespace NumberScrollTestCases {

using HalvornGame::NumberScroll;

TEST(NumberScrollTest, RollsReachTheEndWithinTheirUpdates) {
    struct Case {
        int32_t from, to, steps;
        int32_t firstValue; // after the first update
        int32_t updatesToEnd;
    };
    const Case cases[] = {
        {0, 100, 30, 4, 25},  // step 4: the 25th update reaches 100
        {100, 0, 3, 66, 3},   // step -34: the third clamps to 0
        {5, 5, 10, 5, 1},     // step -1: the first clamps to 5
        {0, 7, 1, 7, 1},      // step 8 overshoots at once
        {0, 100, -2, 100, 1}, // a negative count goes to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " in " << c.steps);
        NumberScroll scroll;
        ASSERT_TRUE(scroll.Init(c.from, c.to, c.steps));
        EXPECT_EQ(scroll.GetBaseNum(), c.from);
        EXPECT_FALSE(scroll.WasStop());
        int32_t updates = 1;
        int32_t result = scroll.Update();
        EXPECT_EQ(scroll.GetBaseNum(), c.firstValue);
        while (result != 0 && updates < 1000) {
            result = scroll.Update();
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesToEnd);
        EXPECT_EQ(scroll.GetBaseNum(), c.to);
        EXPECT_TRUE(scroll.WasStop());
        // Stopped, further updates change nothing.
        EXPECT_EQ(scroll.Update(), 1);
        EXPECT_EQ(scroll.GetBaseNum(), c.to);
    }
}

TEST(NumberScrollTest, ZeroStepsNeverMovesAndGoEndOrResetStop) {
    NumberScroll scroll;
    EXPECT_TRUE(scroll.WasStop());
    EXPECT_EQ(scroll.Update(), 1);
    scroll.Init(3, 9, 0);
    EXPECT_EQ(scroll.Update(), 1);
    EXPECT_EQ(scroll.GetBaseNum(), 3);
    scroll.Init(0, 100, 30);
    scroll.Update();
    scroll.GoEnd();
    EXPECT_EQ(scroll.GetBaseNum(), 100);
    EXPECT_TRUE(scroll.WasStop());
    scroll.Init(0, 100, 30);
    scroll.Reset();
    EXPECT_EQ(scroll.GetBaseNum(), 0);
    EXPECT_TRUE(scroll.WasStop());
    EXPECT_EQ(scroll.Update(), 1);
}

} // namespace NumberScrollTestCases
