/*
 * Checks the frame interval kept by ViewController and the DisplayLink that counts refreshes by
 * it. The link exists only while the controller animates, so displayLink() is null before
 * startAnimation and after stopAnimation.
 */
#include "ViewController.h"
#include "DisplayLink.h"

#include <gtest/gtest.h>

namespace ViewControllerTestCases {

namespace {

TEST(ViewController, FrameIntervalBelowOneIsIgnored) {
    ViewController controller;
    EXPECT_EQ(controller.animationFrameInterval(), 1);
    controller.setAnimationFrameInterval(3);
    EXPECT_EQ(controller.animationFrameInterval(), 3);
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int.
    for (int ignored : {0, -1, -2147483647 - 1}) {
        controller.setAnimationFrameInterval(ignored);
        EXPECT_EQ(controller.animationFrameInterval(), 3) << ignored;
    }
}

TEST(ViewController, NewIntervalWhileAnimatingRestartsTheLink) {
    ViewController controller;
    EXPECT_EQ(controller.displayLink(), nullptr);
    controller.startAnimation();
    ASSERT_TRUE(controller.animating());
    ASSERT_NE(controller.displayLink(), nullptr);
    EXPECT_EQ(controller.displayLink()->frameInterval(), 1);

    controller.setAnimationFrameInterval(2);
    ASSERT_NE(controller.displayLink(), nullptr);
    EXPECT_EQ(controller.displayLink()->frameInterval(), 2);

    // An ignored interval must leave the running link as it was.
    controller.setAnimationFrameInterval(0);
    EXPECT_EQ(controller.displayLink()->frameInterval(), 2);

    // Stopped, the loop has no link to refresh, so no frame step runs until the next start.
    controller.stopAnimation();
    EXPECT_FALSE(controller.animating());
    EXPECT_EQ(controller.displayLink(), nullptr);
    // Stopping twice is allowed and changes nothing.
    controller.stopAnimation();
    EXPECT_EQ(controller.displayLink(), nullptr);
}

TEST(DisplayLink, CallsTheTargetEveryIntervalRefreshes) {
    int calls = 0;
    shell::DisplayLink link([&] { ++calls; });
    link.Refresh();
    EXPECT_EQ(calls, 1);
    link.setFrameInterval(3);
    link.setFrameInterval(0);
    EXPECT_EQ(link.frameInterval(), 3);
    // Nine refreshes at interval 3 add three calls to the first one, making 4.
    for (int i = 0; i < 9; ++i) {
        link.Refresh();
    }
    EXPECT_EQ(calls, 4);
}

} // namespace

} // namespace ViewControllerTestCases
