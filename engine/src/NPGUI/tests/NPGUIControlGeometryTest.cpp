/*
 * Checks how a control's scale and offset become absolute screen pixels, and how the resulting
 * rectangles decide which control is hit and which pointer events it raises. Positions pass from
 * parent to child and are cached, so several tests change only the parent or a flag and then read
 * the child. The expected numbers depend on the screen size, so a ScopedScreen is set up before
 * any control is placed. The pointer tests call the handlers directly and read a shared log of who
 * received what.
 */
#include <gtest/gtest.h>

#include "NPGUIControlTestSupport.h"

namespace NPGUIControlGeometryTestCases {

using namespace npgui_test;

// ---- Setters, layout, absolute values -------------------------------------------------------------

TEST(NPGUIControlGeometryTest, PixelSetterTurnsBothAxesIntoPureScalesAndNotifiesOnce) {
    ScopedScreen screen(960.0f, 640.0f);
    Log log;
    Control c("c", &log);
    c.SetRenderPT(NPGUIUnitVec2(0.5f, 10.0f, 0.0f, 20.0f));
    log.clear();

    c.SetRenderRealX(100.0f);
    // Setting x alone also converts y: its 20 pixel offset becomes the scale 20 / 640. Both axes
    // are divided by 640 here, and both offsets end at 0.
    EXPECT_EQ(c.GetRenderPT(), NPGUIUnitVec2(100.0f / 640.0f, 0.0f, 20.0f / 640.0f, 0.0f));
    EXPECT_EQ(log, (Log{{"c", RenderPTChanged, &c}}));
    // Setting the value it already has raises no second event, so the log stays at one entry.
    c.SetRenderRealX(100.0f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(c.GetRenderRealPT(), NPVector2(100.0f, 20.0f));
}

TEST(NPGUIControlGeometryTest, AControlsPositionFollowsTheAdapterFlag) {
    ScopedScreen screen(1136.0f, 640.0f, 960.0f, 640.0f, true);
    NPGUIControl root;
    NPGUIControl* c = new NPGUIControl();
    root.AddChild(c);
    c->SetRenderPT(NPGUIUnitVec2(0.5f, 10.0f, 0.0f, 0.0f));
    // Without the flag the scale applies to 640: 0.5 * 640 + 10 = 330. With it the scale applies
    // to the full screen width: 0.5 * 1136 + 10 = 578.
    EXPECT_EQ(c->GetRenderRealPTAbs().x, 330.0f);
    c->SetAcceptPTLS(true); // the flag's setter re-marks the cached position
    EXPECT_EQ(c->GetRenderRealPTAbs().x, 578.0f);
}

struct AlignCase {
    // 0 leaves the position alone, 1 is near, 2 centre and 3 far; a value out of range, such as 9,
    // acts like 0.
    uint8_t align;
    float expected; // child's pixel position on the axis
};

class NPGUIControlAlignTest : public ::testing::TestWithParam<AlignCase> {};

// Parent 300 x 200 with padding 5, 7, 20, 13; child 50 x 30 with offsets -10 and 4.
TEST_P(NPGUIControlAlignTest, ChildLandsInThePaddedAreaKeepingItsOffset) {
    ScopedScreen screen(960.0f, 640.0f);
    Log log;
    for (const bool horizontal : {true, false}) {
        NPGUIControl parent;
        Place(&parent, 0.0f, 0.0f, 300.0f, 200.0f);
        parent.SetClientPD(NPRect(5, 7, 20, 13));
        auto* child = new Control("child", &log);
        parent.AddChild(child);
        Place(child, -10.0f, 4.0f, 50.0f, 30.0f);
        const AlignCase& c = GetParam();
        if (horizontal) {
            child->SetAlignHorz(c.align);
        } else {
            child->SetAlignVert(c.align);
        }
        parent.Refresh();
        const NPVector2 p = child->GetRenderRealPT();
        // Aligning one axis must not touch the other, which keeps the offset given to Place.
        const float untouched = horizontal ? p.y : p.x;
        EXPECT_EQ(untouched, horizontal ? 4.0f : -10.0f);
        if (horizontal) {
            EXPECT_EQ(p.x, c.expected);
        } else {
            // Same rule on y: area 7..187, height 30, offset 4.
            const float expectedY[] = {4.0f, 11.0f, 86.0f, 161.0f, 4.0f};
            // Near is 7 + 4 = 11, centre 7 + (180 - 30) / 2 + 4 = 86, far 187 - 30 + 4 = 161. The
            // clamp sends the out-of-range 9 to the last element, the unaligned 4.
            EXPECT_EQ(p.y, expectedY[std::min<int>(c.align, 4)]);
        }
        // A second pass moves nothing and raises nothing.
        log.clear();
        // Layout has to start from the original offset each time. If it took the aligned position
        // as the new offset, near on x would drift from -5 to 5 - 5 = 0.
        parent.Refresh();
        EXPECT_TRUE(log.empty());
    }
}

// Area 5..280, width 50, offset -10: near 5-10, centre 5+112.5-10 (rounded), far 230-10.
INSTANTIATE_TEST_SUITE_P(Aligns, NPGUIControlAlignTest,
                         ::testing::Values(AlignCase{0, -10.0f}, AlignCase{1, -5.0f}, AlignCase{2, 108.0f},
                                           AlignCase{3, 220.0f}, AlignCase{9, -10.0f}));

TEST(NPGUIControlGeometryTest, FarAlignmentMatchesTheWorkedExample) {
    ScopedScreen screen(960.0f, 640.0f);
    NPGUIControl parent;
    Place(&parent, 0.0f, 0.0f, 300.0f, 100.0f);
    parent.SetClientPD(NPRect(0, 0, 20, 0));
    auto* child = new NPGUIControl();
    parent.AddChild(child);
    Place(child, -10.0f, 0.0f, 50.0f, 10.0f);
    child->SetAlignHorz(NPGUIControl::kAlignFar);
    parent.Update(0.016f); // the relayout flag set by AddChild runs the layout
    // The padded area ends at 300 - 20 = 280, so the child lands at 280 - 50 - 10 = 220.
    EXPECT_EQ(child->GetRenderRealPTAbs().x, 220.0f);
    EXPECT_FALSE(parent.NeedsRelayout());
}

TEST(NPGUIControlGeometryTest, ScaleAboutThePivotKeepsThePivotPointInPlace) {
    ScopedScreen screen(960.0f, 640.0f);
    NPGUIControl parent;
    Place(&parent, 40.0f, 30.0f, 500.0f, 500.0f);
    auto* c = new NPGUIControl();
    parent.AddChild(c);
    Place(c, 10.0f, 20.0f, 100.0f, 60.0f);
    EXPECT_EQ(c->GetRenderRealPTAbs(), NPVector2(50.0f, 50.0f));

    c->SetScale(NPVector2(0.5f, 0.5f));
    EXPECT_EQ(c->GetRenderRealPTAbs(), NPVector2(50.0f, 50.0f)); // pivot (0, 0): the corner stays
    c->SetPivot(NPVector2(0.5f, 0.5f));
    // Half scale shrinks 100 x 60 to 50 x 30. The centre pivot stays put, so the corner moves in
    // by half the lost size, 25 and 15, from (50, 50) to (75, 65).
    EXPECT_EQ(c->GetRenderRealPTAbs(), NPVector2(75.0f, 65.0f));
    EXPECT_EQ(c->GetRenderRealRTAbs(), NPRect(75, 65, 125, 95));

    // A parent's scale multiplies the child's position and size, and a parent's move reaches
    // the cached values of its subtree.
    c->SetScale(NPVector2::PositiveOne);
    parent.SetScale(NPVector2(2.0f, 2.0f));
    // The parent doubles the child's offset: 40 + 10 * 2 = 60 and 30 + 20 * 2 = 70. The child's
    // centre pivot shifts nothing, because its own scale is back at 1.
    EXPECT_EQ(c->GetRenderRealPTAbs(), NPVector2(60.0f, 70.0f));
    EXPECT_EQ(c->GetRenderRealScale(), NPVector2(2.0f, 2.0f));
    parent.SetRenderRealX(0.0f);
    EXPECT_EQ(c->GetRenderRealPTAbs().x, 20.0f);

    c->SetViewOffset(NPVector2(5.0f, 5.0f));
    // The view offset is subtracted in screen pixels and not doubled by the parent's scale: 20 - 5
    // = 15 and 70 - 5 = 65.
    EXPECT_EQ(c->GetRenderRealPTAbs(), NPVector2(15.0f, 65.0f));
}

// ---- Hit testing and clipping ---------------------------------------------------------------------

class NPGUIControlHitTest : public ::testing::Test {
protected:
    NPGUIControlHitTest() {
        Place(&root, 0.0f, 0.0f, 960.0f, 640.0f);
        root.AddChild(panel);
        Place(panel, 100.0f, 100.0f, 200.0f, 100.0f);
        panel->AddChild(child);
        Place(child, 150.0f, 50.0f, 100.0f, 100.0f); // reaches out of the panel: 250..350, 150..250
    }
    // Declared first, so the screen is in place before the controls are built and is restored only
    // after the root is gone.
    ScopedScreen screen{960.0f, 640.0f};
    NPGUIControl root;
    NPGUIControl* panel = new NPGUIControl();
    NPGUIControl* child = new NPGUIControl();
};

TEST_F(NPGUIControlHitTest, ClippingLimitsHitsToTheParentUnlessSwitchedOff) {
    const NPVector2 inside(260.0f, 160.0f);
    // Inside the child's own rectangle but past the panel's right and bottom edges, so clipping
    // alone decides whether it hits.
    const NPVector2 outside(320.0f, 220.0f);
    EXPECT_TRUE(child->HitTest(inside));
    EXPECT_FALSE(child->HitTest(outside));
    EXPECT_EQ(child->GetClipedRealRTAbs(), NPRect(100, 100, 300, 200));

    child->SetAcceptClip(false);
    EXPECT_TRUE(child->HitTest(outside));
    // The search goes down into the panel's children even though the point misses the panel
    // itself.
    EXPECT_EQ(root.GetControlAtPosition(outside), child);

    child->SetAcceptClip(true);
    // The child now takes the rectangle the panel is clipped to, not the panel's own bounds, so it
    // can be hit outside the panel again.
    child->SetParentClip(true); // the panel's own clip: the whole screen
    EXPECT_TRUE(child->HitTest(outside));
}

TEST_F(NPGUIControlHitTest, EdgesAreHalfOpenAndPointsTruncate) {
    EXPECT_TRUE(panel->HitTest(NPVector2(100.0f, 100.0f)));
    // 299.9 truncates to 299, the last pixel inside 100..300, while 99.9 truncates to 99 and falls
    // just outside.
    EXPECT_TRUE(panel->HitTest(NPVector2(299.9f, 199.9f)));
    EXPECT_FALSE(panel->HitTest(NPVector2(300.0f, 150.0f)));
    EXPECT_FALSE(panel->HitTest(NPVector2(99.9f, 150.0f)));
}

TEST_F(NPGUIControlHitTest, TurnedControlsAndTheirSubtreesAreNeverHit) {
    panel->SetAngle(NPVector3(0.0f, 30.0f, 0.0f));
    EXPECT_FALSE(panel->HitTest(NPVector2(150.0f, 150.0f)));
    // The child has no angle of its own; the turned parent is enough to rule it out, and the
    // search falls back to the root.
    EXPECT_FALSE(child->HitTest(NPVector2(260.0f, 160.0f)));
    EXPECT_EQ(root.GetControlAtPosition(NPVector2(150.0f, 150.0f)), &root);
}

TEST_F(NPGUIControlHitTest, TheFrontmostVisibleEnabledControlTakesTheTouch) {
    const NPVector2 p(260.0f, 160.0f);
    EXPECT_EQ(root.GetControlAtPosition(p), child);

    auto* cover = new NPGUIControl();
    root.AddChild(cover); // in front of the panel
    Place(cover, 0.0f, 0.0f, 960.0f, 640.0f);
    EXPECT_EQ(root.GetControlAtPosition(p), cover);
    cover->SetAcceptHits(false); // lets touches through to what lies behind it
    EXPECT_EQ(root.GetControlAtPosition(p), child);

    // The steps build on each other: with the child disabled the panel behind it takes the point,
    // with the panel hidden the root does, and once the root refuses hits nothing is left.
    child->SetEnable(false);
    EXPECT_EQ(root.GetControlAtPosition(p), panel);
    panel->SetVisible(false);
    EXPECT_EQ(root.GetControlAtPosition(p), &root);
    root.SetAcceptHits(false);
    EXPECT_EQ(root.GetControlAtPosition(p), nullptr);
}

// ---- Pointer tracking -----------------------------------------------------------------------------

class NPGUIControlPointerTest : public ::testing::Test {
protected:
    NPGUIControlPointerTest() {
        Place(&window, 0.0f, 0.0f, 960.0f, 640.0f);
        window.AddChild(button);
        Place(button, 100.0f, 100.0f, 100.0f, 50.0f);
        // Placing the controls raises events of its own, which would spoil the exact log
        // comparisons.
        log.clear();
    }
    void Touch(void (NPGUIControl::*handler)(NPGUIEventArgs&), float x, float y) {
        NPGUIMouseEventArgs args(button, NPVector2(x, y), NPVector2(x, y) - button->GetRenderRealPTAbs());
        (button->*handler)(args);
    }
    // Counts only what the button itself received, because the window gets the same events passed
    // on and would double the number.
    size_t Count(uint32_t type) const {
        size_t n = 0;
        for (const Delivery& d : log) {
            n += d.receiver == "button" && d.type == type ? 1 : 0;
        }
        return n;
    }
    ScopedScreen screen{960.0f, 640.0f};
    FakeDesktop desktop;
    // Declared before the window and the button, which keep a pointer to it.
    Log log;
    Window window{"window", &log};
    Control* button = new Control("button", &log);
};

TEST_F(NPGUIControlPointerTest, DragStartsPastEightPixelsAndStillClicksInside) {
    // The limit is per axis and exclusive: 8 is no drag, 8.5 is. Once started, the drag also
    // reports the move back to the start, hence 2, and passing the limit on both axes still gives
    // one event per move.
    const struct {
        float dx;
        float dy;
        size_t drags; // over the move out and the move back
    } cases[] = {{8.0f, 0.0f, 0}, {0.0f, -8.0f, 0}, {9.0f, 0.0f, 2}, {0.0f, -9.0f, 2}, {8.5f, 8.5f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        log.clear();
        Touch(&NPGUIControl::OnMouseDown, 150.0f, 120.0f);
        Touch(&NPGUIControl::OnMouseDrag, 150.0f + c.dx, 120.0f + c.dy);
        Touch(&NPGUIControl::OnMouseDrag, 150.0f, 120.0f);
        EXPECT_EQ(Count(MouseDrag), c.drags);
        Touch(&NPGUIControl::OnMouseRise, 150.0f, 120.0f);
        EXPECT_EQ(Count(MouseRise), 1u);
        EXPECT_EQ(Count(MouseClick), 1u);
        NPGUIFocusEventArgs lost(button, nullptr);
        // Losing the capture clears the drag flags, so the next case starts undecided.
        button->OnLostCatch(lost);
        EXPECT_FALSE(button->GetDragX() || button->GetDragY());
    }
}

TEST_F(NPGUIControlPointerTest, AClickReachesButtonWindowInOrderWithTheButtonAsSender) {
    Touch(&NPGUIControl::OnMouseDown, 150.0f, 120.0f);
    Touch(&NPGUIControl::OnMouseRise, 150.0f, 120.0f);
    const Log expected = {{"button", MouseDown, button},  {"window", MouseDown, button},
                          {"button", MouseRise, button},  {"window", MouseRise, button},
                          {"button", MouseClick, button}, {"window", MouseClick, button}};
    EXPECT_EQ(log, expected);
    // The press is stored in screen coordinates; relative to the button it would be (50, 20).
    EXPECT_EQ(button->GetDownPos(), NPVector2(150.0f, 120.0f));
}

TEST_F(NPGUIControlPointerTest, NoClickOutsideWhileADragIsClaimedOrOnceSuppressed) {
    Touch(&NPGUIControl::OnMouseDown, 150.0f, 120.0f);
    Touch(&NPGUIControl::OnMouseRise, 250.0f, 120.0f); // released outside
    EXPECT_EQ(Count(MouseClick), 0u);

    NPGUIControl list;
    // A control set here marks the drag as claimed. This one lives on the stack, so the pointer
    // has to be cleared before the test ends, which OnLostCatch does below.
    FakeDesktop::eventCtrl = &list;
    Touch(&NPGUIControl::OnMouseDown, 150.0f, 120.0f);
    Touch(&NPGUIControl::OnMouseRise, 150.0f, 120.0f);
    // The log is not cleared between the steps, so this counts both releases: each is still
    // delivered, only the click is held back.
    EXPECT_EQ(Count(MouseRise), 2u);
    EXPECT_EQ(Count(MouseClick), 0u);
    // Losing the capture ends the claimed drag.
    NPGUIFocusEventArgs lost(button, nullptr);
    button->OnLostCatch(lost);
    EXPECT_EQ(FakeDesktop::eventCtrl, nullptr);

    button->SetClickSuppress(true);
    Touch(&NPGUIControl::OnMouseRise, 150.0f, 120.0f);
    EXPECT_EQ(Count(MouseClick), 0u);
    // Suppression lasts for one release, which uses up the flag, so the next release inside the
    // button clicks again.
    EXPECT_FALSE(button->GetClickSuppress());
    Touch(&NPGUIControl::OnMouseRise, 150.0f, 120.0f);
    EXPECT_EQ(Count(MouseClick), 1u);
}

} // namespace NPGUIControlGeometryTestCases
