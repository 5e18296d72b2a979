/*
 * Drives a scroll panel through a test desktop and checks its range, drags, spring-back, flicks,
 * clamping, bar fading and cloning. Touches enter through the router, while time passes only when
 * a test calls Frames, so positions can be checked frame by frame. The fixture shares one panel
 * and one tall recording child, whose log tells whether a touch ended as a click. Layout changes
 * need an update before the range shows them, and the time between the last move and the release
 * decides whether a drag becomes a flick.
 */
#include <gtest/gtest.h>

#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIDesktopTestSupport.h"
#include "NPGUIScrollPanel.h"

namespace NPGUIScrollableTestCases {

using namespace npgui_test;

namespace {

// One key frame of the scroll controllers: 33 whole milliseconds on their clock.
constexpr float kFrame = 0.0331f;

/// A scroll panel filling the fixture's window (screen 100..500 x 50..350) whose content is a
/// recording child 400 x 2300 high: a vertical range of 2000.
class NPGUIScrollableTest : public DesktopFixture {
protected:
    // The update lets the panel measure its content, so the range is ready before a test body
    // starts. Clearing the log last keeps events from the set-up out of the click counts.
    NPGUIScrollableTest() {
        panel = new NPGUIScrollPanel();
        window->AddChild(panel, true);
        Place(panel, 0.0f, 0.0f, 400.0f, 300.0f);
        content = Add<Watching<NPGUIControl>>(panel, "content", 0.0f, 0.0f, 400.0f, 2300.0f);
        Frames(1);
        log.clear();
    }

    // With the default dt, n is a number of key frames. Tests that care about release speed pass
    // their own dt instead.
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            desktop->Update(dt);
        }
    }

    NPGUIScrollPanel* panel = nullptr;
    Watching<NPGUIControl>* content = nullptr;
};

TEST_F(NPGUIScrollableTest, TheContentSizeFollowsTheChildrenAndGivesTheRange) {
    // 2300 of content less the 300 visible gives 2000. The width of 400 fits exactly, so there is
    // no horizontal range.
    EXPECT_EQ(panel->GetVScrollRange(), 2000);
    EXPECT_EQ(panel->GetHScrollRange(), 0);
    // A child reaching 100 px further down raises the range by its overhang on the next update.
    Add<Watching<NPGUIControl>>(panel, "low", 0.0f, 2350.0f, 50.0f, 50.0f);
    // The new child ends at 2350 + 50 = 2400, and 2400 - 300 = 2100.
    Frames(1);
    EXPECT_EQ(panel->GetVScrollRange(), 2100);
}

TEST_F(NPGUIScrollableTest, ChildrenThatFitGiveRangeZeroAndADragSpringsBack) {
    // The content now fits inside the 400 x 300 panel, so any drag goes past the end.
    content->SetRenderSZ(NPGUIUnitVec2(0.0f, 100.0f, 0.0f, 100.0f));
    panel->Invalid();
    Frames(1);
    EXPECT_EQ(panel->GetVScrollRange(), 0);
    router->OnTouchDown(1, 400, 100, 400, 100);
    router->OnTouchMove(1, 400, 60, 400, 100);
    EXPECT_EQ(panel->GetVScrollValue(), 20); // past the end at half speed
    Frames(5);
    router->OnTouchRise(1, 400, 60, 400, 60);
    // One frame starts the spring-back and 15 carry it out, which leaves one to spare.
    Frames(17);
    EXPECT_EQ(panel->GetVScrollValue(), 0);
}

TEST_F(NPGUIScrollableTest, ADragAtTheTopMovesAtHalfSpeedSpringsBackIn15FramesAndClicksNothing) {
    router->OnTouchDown(1, 400, 100, 200, 100);
    router->OnTouchMove(1, 400, 140, 400, 100);
    // The finger moves 40 px down at the top edge, so the value goes 20 below zero, and the
    // child's view offset takes the same value.
    EXPECT_EQ(panel->GetVScrollValue(), -20);
    EXPECT_EQ(content->GetViewOffset().y, -20.0f);
    // The panel has claimed the touch, which is why the release below gives no click.
    EXPECT_EQ(desktop->GetEventCtrl(), panel);
    Frames(1, 0.2f); // a pause: the release is no flick
    router->OnTouchRise(1, 400, 140, 400, 140);
    EXPECT_EQ(Count("content", NPGUIEventType::MouseClick), 0u);

    Frames(1); // the rest check starts the spring-back
    Frames(14);
    // Still short of zero after 14 frames and exactly there after the next, which pins the length
    // at 15.
    EXPECT_LT(panel->GetVScrollValue(), 0);
    Frames(1);
    EXPECT_EQ(panel->GetVScrollValue(), 0);
    EXPECT_EQ(content->GetViewOffset().y, 0.0f);
}

TEST_F(NPGUIScrollableTest, AQuickReleaseFlicksHalfTheReleaseSpeedOver60Frames) {
    // Starting 200 before the top leaves room for a 300 px stroke. Moving back toward the range
    // counts in full: -200 + 4 x 75 = 100.
    panel->SetVScrollValue(-200);
    router->OnTouchDown(1, 400, 340, 200, 340);
    int y = 340;
    for (int i = 0; i < 4; ++i) {
        // 0.0625 is exact in binary, so four steps make exactly the 0.25 s used for the speed
        // below.
        Frames(1, 0.0625f);
        router->OnTouchMove(1, 400, y - 75, 400, y);
        y -= 75;
    }
    ASSERT_EQ(panel->GetVScrollValue(), 100);
    router->OnTouchRise(1, 400, y, 400, y);

    // -300 px over 0.25 s: -1200 px/s, so 600 px further on.
    const NPGUIActorKeyCtrlVScroll* ctrl = panel->GetVScrollCtrl();
    EXPECT_TRUE(ctrl->GetPlay());
    EXPECT_EQ(ctrl->GetFrames(), (std::vector<uint32_t>{0, 60}));
    EXPECT_EQ(ctrl->GetValues(), (std::vector<int32_t>{100, 700}));
    Frames(60);
    EXPECT_EQ(panel->GetVScrollValue(), 700);
}

TEST_F(NPGUIScrollableTest, AFlickPastTheEndIsCutFiveFramesBeyondTheCrossing) {
    panel->SetVScrollValue(1900);
    // Toward 2500 over 60 frames crosses 2000 at asin(1/6) of the ease: frame 6, plus 5 is 11,
    // where the ease has reached 1900 + trunc(600 x sin(11/60 x pi/2)) = 2070.
    panel->SetVScrollValueAnim(2500, 60, 0, 2000);
    const NPGUIActorKeyCtrlVScroll* ctrl = panel->GetVScrollCtrl();
    EXPECT_EQ(ctrl->GetFrames(), (std::vector<uint32_t>{0, 11}));
    EXPECT_EQ(ctrl->GetValues(), (std::vector<int32_t>{1900, 2070}));
    // One frame more than the shortened run, to show that it rests at 2070 before springing back.
    Frames(12);
    EXPECT_EQ(panel->GetVScrollValue(), 2070);
    Frames(17); // the spring-back follows
    EXPECT_EQ(panel->GetVScrollValue(), 2000);
}

TEST_F(NPGUIScrollableTest, TheScrollValueEasesAlongASineWhateverTheSoftFlag) {
    // The target lies well inside the bounds of -1000 and 1000, so the run is not shortened.
    panel->SetVScrollValueAnim(100, 2, -1000, 1000);
    Frames(1);
    EXPECT_EQ(panel->GetVScrollValue(), 70); // 100 x sin(pi/4) = 70.71, cut
}

TEST_F(NPGUIScrollableTest, AHardAxisClampsEverySetAndAnUnchangedValueRaisesNothing) {
    struct Case {
        bool soft;
        int32_t set;
        int32_t stored;
    };
    // The order matters: the last case leaves the axis soft and the value at 2010, and the event
    // checks below start from there.
    for (const Case& c :
         {Case{false, -50, 0}, Case{false, 2010, 2000}, Case{true, -50, -50}, Case{true, 2010, 2010}}) {
        panel->SetScrollSoft(NPGUIScrollable::kVert, c.soft);
        panel->SetVScrollValue(c.set);
        EXPECT_EQ(panel->GetVScrollValue(), c.stored) << c.soft << " " << c.set;
    }
    std::vector<int32_t> changes;
    struct Counter : Recording<NPGUIControl> {
        using Recording::Recording;
        std::vector<int32_t>* changes = nullptr;
        void OnEventVScrollChanged(NPGUIEventArgs& args) override {
            changes->push_back(NPGUIScrollable::ScrollValueOf(args));
        }
    };
    auto* parent = new Counter("counter", &log);
    // Set before the panel moves under this parent, because the handler writes through the pointer
    // without a check.
    parent->changes = &changes;
    window->AddChild(parent, true);
    parent->AddChild(panel, true);
    // The value is already 2010, so this must raise nothing.
    panel->SetVScrollValue(2010);
    EXPECT_TRUE(changes.empty());
    panel->SetVScrollValue(-7);
    panel->SetVScrollValue(2010);
    EXPECT_EQ(changes, (std::vector<int32_t>{-7, 2010}));
}

TEST_F(NPGUIScrollableTest, TouchingAFlickStopsItWhereItIsAndTheTouchClicksNothing) {
    panel->SetVScrollValueAnim(1000, 60, 0, 2000);
    Frames(10);
    // Read rather than fixed in advance: the test needs only that the flick has moved and then
    // stays put.
    const int32_t stopped = panel->GetVScrollValue();
    ASSERT_GT(stopped, 0);
    router->OnTouchDown(1, 400, 100, 200, 100);
    EXPECT_FALSE(panel->GetVScrollCtrl()->GetPlay());
    Frames(3);
    router->OnTouchRise(1, 400, 100, 400, 100);
    EXPECT_EQ(panel->GetVScrollValue(), stopped);
    EXPECT_EQ(Count("content", NPGUIEventType::MouseClick), 0u);
    // The next tap, with nothing running, clicks again.
    router->OnTouchDown(1, 400, 100, 200, 100);
    router->OnTouchRise(1, 400, 100, 400, 100);
    EXPECT_EQ(Count("content", NPGUIEventType::MouseClick), 1u);
}

TEST_F(NPGUIScrollableTest, ADisabledAxisIgnoresDragsAndTheBarFadesOnceTheContentRests) {
    router->OnTouchDown(1, 400, 100, 200, 100);
    EXPECT_EQ(panel->GetScrollAlpha(NPGUIScrollable::kVert), 1.0f);
    // A 60 px sideways stroke would be a drag, but the horizontal axis is not enabled, so nobody
    // claims the touch.
    router->OnTouchMove(1, 460, 100, 400, 100);
    EXPECT_EQ(panel->GetHScrollValue(), 0);
    EXPECT_EQ(desktop->GetEventCtrl(), nullptr);
    router->OnTouchRise(1, 460, 100, 460, 100);
    Frames(1);
    Frames(16);
    EXPECT_EQ(panel->GetScrollAlpha(NPGUIScrollable::kVert), 0.0f);
}

TEST_F(NPGUIScrollableTest, ClonesCarryTheSettingsAndNotTheState) {
    panel->SetScrollSoft(NPGUIScrollable::kVert, false);
    panel->SetScrollAutoHide(NPGUIScrollable::kHorz, false);
    panel->SetScrollMidFrame(NPGUIScrollable::kVert, NPGUIFrameRef(3, 4));
    // The scroll position is state, so the copy must still be at 0, unlike the settings changed
    // above.
    panel->SetVScrollValue(500);
    NPGUIScrollPanel copy;
    copy.CloningProperty(panel);
    EXPECT_FALSE(copy.GetScrollSoft(NPGUIScrollable::kVert));
    EXPECT_FALSE(copy.GetScrollAutoHide(NPGUIScrollable::kHorz));
    EXPECT_EQ(copy.GetScrollMidFrame(NPGUIScrollable::kVert), NPGUIFrameRef(3, 4));
    EXPECT_FALSE(copy.GetScrollEnabled(NPGUIScrollable::kHorz));
    EXPECT_EQ(copy.GetVScrollValue(), 0);
}

} // namespace

} // namespace NPGUIScrollableTestCases
