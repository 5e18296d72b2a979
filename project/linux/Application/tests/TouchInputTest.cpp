/*
 * Follows a touch from the window to the values the game receives. WindowToRenderPoint moves a
 * window position onto render pixels, TouchTracker adds phase and previous location,
 * TouchIdentities picks the id, and ViewController turns the samples into TouchInput records with
 * 16-bit coordinates from TouchCoordinate. The tests take these stages one at a time. Tracker and
 * identities keep state between calls, so the order of calls inside their tests matters.
 */
#include "TouchInput.h"
#include "TouchIdentities.h"
#include "TouchTracker.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <vector>

namespace TouchInputTestCases {

namespace {

struct CoordinateCase {
    float pixels;
    int16_t expected;
};

void PrintTo(const CoordinateCase& c, std::ostream* os) {
    *os << c.pixels;
}

class TouchCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

// Converting a float that is out of range to an integer is undefined in C++, so the limits and NaN
// have to be dealt with before the cast.
TEST_P(TouchCoordinateTest, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(TouchCoordinate(GetParam().pixels), GetParam().expected);
}

// -0.5 becomes 0 and -10.9 becomes -10, where rounding down would give -1 and -11. Infinity ends
// at the limit like 40000, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, TouchCoordinateTest,
                         ::testing::Values(CoordinateCase{10.9f, 10}, CoordinateCase{-0.5f, 0},
                                           CoordinateCase{-10.9f, -10}, CoordinateCase{0.0f, 0},
                                           CoordinateCase{959.999f, 959}, CoordinateCase{32767.9f, 32767},
                                           CoordinateCase{40000.0f, 32767}, CoordinateCase{-32768.5f, -32768},
                                           CoordinateCase{-1.0e9f, -32768},
                                           CoordinateCase{std::numeric_limits<float>::infinity(), 32767},
                                           CoordinateCase{std::nanf(""), 0}));

// Everything the view controller hands to the framework for one touch set.
std::vector<TouchInput> Forward(const std::vector<TouchSample>& touches) {
    std::vector<TouchInput> inputs;
    ViewController controller;
    // The sink fills the local vector by reference, which works because it is called during
    // touchedProcess and the controller does not outlive this function.
    controller.setInputSink([&](const TouchInput& input) { inputs.push_back(input); });
    controller.touchedProcess(touches);
    return inputs;
}

TEST(TouchForwarding, MapsPhasesSkipsStationaryAndKeepsOrder) {
    std::vector<TouchSample> touches = {
        {TouchPhase::Began, 7, {10.9f, 20.2f}, {10.9f, 20.2f}}, {TouchPhase::Stationary, 8, {1, 1}, {1, 1}},
        {TouchPhase::Moved, 7, {15.5f, -0.7f}, {10.9f, 20.2f}}, {TouchPhase::Cancelled, 9, {3, 4}, {2, 1}},
        {TouchPhase::Ended, 7, {16, 1}, {15.5f, -0.7f}},
    };
    std::vector<TouchInput> inputs = Forward(touches);
    // Five samples go in and the stationary one is dropped.
    ASSERT_EQ(inputs.size(), 4u);

    // Began is 0 and Moved 1, while Ended and Cancelled share 2, so the receiver cannot tell a
    // cancelled touch from a lifted one.
    const uint16_t types[] = {0, 1, 2, 2};
    const uint32_t ids[] = {7, 7, 9, 7};
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i].type, types[i]) << i;
        EXPECT_EQ(inputs[i].id, ids[i]) << i;
    }
    // Current and previous positions are cut in the same way: 15.5 to 15, -0.7 to 0, and 10.9 to
    // 10.
    EXPECT_EQ(inputs[1].x, 15);
    EXPECT_EQ(inputs[1].y, 0);
    EXPECT_EQ(inputs[1].previousX, 10);
    EXPECT_EQ(inputs[1].previousY, 20);
    EXPECT_EQ(inputs[2].previousX, 2);
    EXPECT_EQ(inputs[2].previousY, 1);
}

struct MappingCase {
    const char* name;
    DevicePoint window;
    DeviceSize windowSize;
    DeviceSize drawable;
    DeviceSize render;
    DevicePoint expected;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowMappingTest : public ::testing::TestWithParam<MappingCase> {};

// The point is scaled from window to drawable, then the bar is subtracted and the rest divided by
// the picture's scale. In the "shrunk and dense" case x goes 120 * 2 = 240, has no bar, and 240 /
// 0.5 = 480. Points on a bar are not clamped, so "left bar" gives (75 - 150) / 1.6875, about
// -44.4. A window of size zero offers no ratio, and the point comes back unchanged.
TEST_P(WindowMappingTest, LandsOnRenderPixels) {
    const MappingCase& c = GetParam();
    DevicePoint p = WindowToRenderPoint(c.window, c.windowSize, c.drawable, c.render);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMappingTest,
    ::testing::Values(
        MappingCase{"same size", {100, 50}, {960, 640}, {960, 640}, {960, 640}, {100, 50}},
        // A high-density surface has two pixels per window unit.
        MappingCase{"dense", {100, 50}, {480, 320}, {960, 640}, {960, 640}, {200, 100}},
        // A full-screen surface: the picture is scaled by 1.6875 to 1620 x 1080 and centred, with bars
        // of 150 left and right.
        MappingCase{"full screen", {150, 0}, {1920, 1080}, {1920, 1080}, {960, 640}, {0, 0}},
        MappingCase{
            "full screen far corner", {1770, 1080}, {1920, 1080}, {1920, 1080}, {960, 640}, {960, 640}},
        MappingCase{"left bar", {75, 540}, {1920, 1080}, {1920, 1080}, {960, 640}, {-75.0f / 1.6875f, 320}},
        // A tall window: the picture keeps its width, with bars above and below.
        MappingCase{"tall", {480, 200}, {960, 1040}, {960, 1040}, {960, 640}, {480, 0}},
        // Half the size, on a dense surface.
        MappingCase{"shrunk and dense", {120, 80}, {240, 160}, {480, 320}, {960, 640}, {480, 320}},
        MappingCase{"zero window", {7, 8}, {0, 0}, {960, 640}, {960, 640}, {7, 8}}));

TEST(TouchTracker, ReportsPreviousLocationsAndCancelsLiveTouches) {
    shell::TouchTracker tracker;
    TouchSample down = tracker.Down(3, {10, 20});
    EXPECT_EQ(down.phase, TouchPhase::Began);
    EXPECT_EQ(down.previousLocation.x, 10);

    TouchSample move = tracker.Move(3, {30, 40});
    EXPECT_EQ(move.previousLocation.x, 10);
    EXPECT_EQ(move.previousLocation.y, 20);

    // A move without a down has no earlier position, so its own is reported as the previous one.
    // It also makes the touch live, which shows in the cancelled list below.
    TouchSample stray = tracker.Move(99, {5, 6}); // never went down
    EXPECT_EQ(stray.previousLocation.x, 5);

    tracker.Down(4, {1, 2});
    TouchSample up = tracker.Up(3, {31, 41});
    EXPECT_EQ(up.phase, TouchPhase::Ended);
    EXPECT_EQ(up.previousLocation.x, 30);
    EXPECT_FALSE(tracker.IsDown(3));

    std::vector<TouchSample> cancelled = tracker.CancelAll();
    ASSERT_EQ(cancelled.size(), 2u); // 4 and the stray 99, which moved last at (5, 6)
    // 4 comes before 99 although 99 was seen first, so the list does not follow the order of
    // arrival.
    EXPECT_EQ(cancelled[0].id, 4u);
    EXPECT_EQ(cancelled[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(cancelled[0].location.y, 2);
    EXPECT_EQ(tracker.LiveCount(), 0u);
}

// Acquire gives a live key the id it already has, and Find looks a key up without creating an
// entry. Release ends the pairing, after which Find returns nothing.
TEST(TouchIdentities, NonZeroStableWhileLiveAndNeverShared) {
    shell::TouchIdentities ids;
    uint32_t mouse = ids.Acquire(shell::TouchIdentities::MouseKey());
    uint32_t finger = ids.Acquire({5, 1});
    EXPECT_NE(mouse, 0u);
    EXPECT_NE(finger, 0u);
    EXPECT_NE(mouse, finger);
    EXPECT_EQ(ids.Acquire({5, 1}), finger);
    EXPECT_EQ(ids.Find({5, 1}), finger);

    ids.Release({5, 1});
    EXPECT_FALSE(ids.Find({5, 1}).has_value());
    // A new id must not collide with the mouse, which is still live.
    EXPECT_NE(ids.Acquire({5, 2}), mouse);
}

// 0xFFFFFFFF reads as -1 in the game, its "no touch": it is never handed out.
TEST(TouchIdentities, WrapSkipsZeroAndTheNoTouchValue) {
    // The argument is the first id to hand out. After 0xFFFFFFFE both 0xFFFFFFFF and 0 are passed
    // over, so the next is 1.
    shell::TouchIdentities ids(0xFFFFFFFEu);
    EXPECT_EQ(ids.Acquire({1, 1}), 0xFFFFFFFEu);
    EXPECT_EQ(ids.Acquire({1, 2}), 1u);
    EXPECT_EQ(ids.Acquire({1, 3}), 2u);
    // A start on the reserved value is skipped in the same way.
    shell::TouchIdentities fromNoTouch(0xFFFFFFFFu);
    EXPECT_EQ(fromNoTouch.Acquire(shell::TouchIdentities::ScriptClickKey()), 1u);
}

} // namespace

} // namespace TouchInputTestCases
