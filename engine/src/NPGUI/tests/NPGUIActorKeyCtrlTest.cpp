/*
 * Plays key-frame data through a control's move controller and checks what reaches the control:
 * position, scale, alpha, colour and angle, plus redraw requests and calls of the play, stop and
 * loop handlers. Time is fed in by hand through Update, so a test decides exactly which 33 ms
 * frame it looks at; the frame shown is the elapsed milliseconds divided by 33, rounded down. Most
 * tests share a fixture that owns the control and the list of handler calls, while the alignment
 * and restart tests start the control's own user animation instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "NPGUIActorKeyCtrlMove.h"
#include "NPGUIAnimTestSupport.h"
#include "NPGUIControlTestSupport.h"

namespace NPGUIActorKeyCtrlTestCases {

using namespace npgui_test;

namespace {

using Calls = std::vector<std::string>;

// A control whose move controller plays the data given, with counting handlers.
class MoveCtrlTest : public ::testing::Test {
protected:
    // The handlers are attached before SetPlay(true); attached later, they would miss the "play"
    // entry that the call lists below begin with.
    void Play(const NPGUIActorKeyData& data) {
        ctrl().Clear();
        ctrl().SetActorKeyVec(data);
        Listen(ctrl(), &calls);
        ctrl().SetPlay(true);
    }
    NPGUIActorKeyCtrlMove& ctrl() { return *control.GetMoveCtrl(); }

    ScopedScreen screen{960.0f, 640.0f};
    // Declared before the control, which is given its address, so the log is built first and
    // destroyed last.
    Log log;
    Control control{"c", &log};
    Calls calls;
};

} // namespace

// Keys at frames 0 and 15: frames 0..14 step by 1/15, frame 15 (495..527 ms) shows the last key,
// and the first update reaching 528 ms ends the animation.
TEST_F(MoveCtrlTest, FramesAre33MillisecondsAndTheEndComesOnTheFrameAfterTheLastKey) {
    Play(AlphaKeys({0, 15}, {0.0f, 1.0f}));
    struct Step {
        uint32_t ms;
        uint32_t frame;
        float alpha;
        bool playing;
    };
    // Each ms is added to the running total, giving 32, 33, 263, 494, 495, 527 and 528. These sit
    // on the edges of frames: 263 is the last millisecond of frame 7 (8 * 33 = 264) and 494 the
    // last of frame 14. At 528 the frame would be 16, past the last key, so play stops and the
    // frame returns to 0 while the alpha stays at 1.
    const Step steps[] = {
        {32, 0, 0.0f, true},
        {1, 1, 1.0f / 15.0f, true},
        {33 * 7 - 1, 7, 7.0f / 15.0f, true},
        {494 - 263, 14, 14.0f / 15.0f, true},
        {1, 15, 1.0f, true},
        {32, 15, 1.0f, true},
        {1, 0, 1.0f, false},
    };
    uint32_t elapsed = 0;
    for (const Step& s : steps) {
        elapsed += s.ms;
        ctrl().Update(Ms(s.ms));
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(ctrl().GetCurFrame(), s.frame);
        EXPECT_FLOAT_EQ(control.GetAlpha(), s.alpha);
        EXPECT_EQ(ctrl().GetPlay(), s.playing);
    }
    EXPECT_EQ(calls, (Calls{"play", "stop"}));
    EXPECT_EQ(ctrl().GetElapsed(), 0u);
}

struct EaseCase {
    bool soft;
    float weight; // of the second key at frame 1 of keys 0 and 2 (t = 0.5)
};

class MoveCtrlEaseTest : public MoveCtrlTest, public ::testing::WithParamInterface<EaseCase> {};

// Every property moves by the same weight: 0.5 in a straight line, sin(pi / 4) eased out.
TEST_P(MoveCtrlEaseTest, EveryPropertyTakesTheWeightOfItsInterpolation) {
    NPGUIActorKeyData d;
    d.mSoft = GetParam().soft;
    d.mFrames = {0, 2};
    d.mTrans = {NPGUIUnitVec2(0.1f, 10.0f, 0.2f, -20.0f), NPGUIUnitVec2(0.3f, 30.0f, 0.6f, 20.0f)};
    d.mScale = {NPVector2(1.0f, 2.0f), NPVector2(3.0f, 0.0f)};
    d.mAlpha = {0.2f, 0.6f};
    d.mColor = {NPColor(0.0f, 0.2f, 1.0f, 1.0f), NPColor(1.0f, 0.6f, 0.0f, 0.5f)};
    d.mAngle = {NPVector3(0.0f, 10.0f, -90.0f), NPVector3(40.0f, 30.0f, 90.0f)};
    Play(d);
    ctrl().Update(Ms(33));
    ASSERT_EQ(ctrl().GetCurFrame(), 1u);

    // Each expected value is the first key plus the difference to the second times w. For
    // pt.y.offset, -20 + 40 * 0.5 gives 0 in a straight line, and the eased weight gives about
    // 8.28. The differences vary between components, and some are negative.
    const float w = GetParam().weight;
    const NPGUIUnitVec2& pt = control.GetRenderPT();
    EXPECT_FLOAT_EQ(pt.x.scale, 0.1f + 0.2f * w);
    EXPECT_FLOAT_EQ(pt.x.offset, 10.0f + 20.0f * w);
    EXPECT_FLOAT_EQ(pt.y.scale, 0.2f + 0.4f * w);
    EXPECT_FLOAT_EQ(pt.y.offset, -20.0f + 40.0f * w);
    EXPECT_FLOAT_EQ(control.GetScale().x, 1.0f + 2.0f * w);
    EXPECT_FLOAT_EQ(control.GetScale().y, 2.0f - 2.0f * w);
    EXPECT_FLOAT_EQ(control.GetAlpha(), 0.2f + 0.4f * w);
    EXPECT_FLOAT_EQ(control.GetColor().R, w);
    EXPECT_FLOAT_EQ(control.GetColor().G, 0.2f + 0.4f * w);
    EXPECT_FLOAT_EQ(control.GetColor().B, 1.0f - w);
    EXPECT_FLOAT_EQ(control.GetColor().A, 1.0f - 0.5f * w);
    EXPECT_FLOAT_EQ(control.GetAngle().x, 40.0f * w);
    EXPECT_FLOAT_EQ(control.GetAngle().y, 10.0f + 20.0f * w);
    EXPECT_FLOAT_EQ(control.GetAngle().z, -90.0f + 180.0f * w);
}

INSTANTIATE_TEST_SUITE_P(Interpolation, MoveCtrlEaseTest,
                         ::testing::Values(EaseCase{false, 0.5f}, EaseCase{true, 0.70710677f}));

TEST_F(MoveCtrlTest, ALoopingAnimationCallsTheLoopHandlerAtEveryWrapAndShowsFrameZeroThere) {
    // One pass lasts 99 ms: frame 1 is halfway (0.25 + 0.75 * 0.5 = 0.625), frame 2 is the last
    // key, and frame 3 wraps. The wrap sets the elapsed time to 0 and applies frame 0 within the
    // same update, and it records "loop" without a "stop".
    Play(AlphaKeys({0, 2}, {0.25f, 1.0f}, false, true));
    for (int pass = 0; pass < 3; ++pass) {
        ctrl().Update(Ms(33));
        EXPECT_FLOAT_EQ(control.GetAlpha(), 0.625f);
        ctrl().Update(Ms(33));
        EXPECT_FLOAT_EQ(control.GetAlpha(), 1.0f);
        ctrl().Update(Ms(33)); // frame 3: past the last key
        EXPECT_FLOAT_EQ(control.GetAlpha(), 0.25f);
        EXPECT_TRUE(ctrl().GetPlay());
        EXPECT_EQ(ctrl().GetElapsed(), 0u);
    }
    EXPECT_EQ(calls, (Calls{"play", "loop", "loop", "loop"}));
}

TEST_F(MoveCtrlTest, SetPlayCallsAHandlerOnlyOnAChangeAndNeverRewinds) {
    Play(AlphaKeys({0, 10}, {0.0f, 1.0f}));
    ctrl().Update(Ms(70));
    ctrl().SetPlay(true);
    EXPECT_EQ(ctrl().GetElapsed(), 70u);
    ctrl().SetPlay(false);
    ctrl().SetPlay(false);
    ctrl().Update(Ms(100)); // a stopped controller does not advance
    ctrl().SetPlay(true);
    // 70 + 29 = 99 ms, the first millisecond of frame 3. Had the 100 ms given while stopped been
    // counted, the total would be 199.
    ctrl().Update(Ms(29));
    EXPECT_EQ(ctrl().GetElapsed(), 99u);
    EXPECT_EQ(ctrl().GetCurFrame(), 3u);
    EXPECT_EQ(calls, (Calls{"play", "stop", "play"}));
    // Reset and Clear stop silently.
    ctrl().Reset();
    EXPECT_FALSE(ctrl().GetPlay());
    EXPECT_EQ(ctrl().GetElapsed(), 0u);
    // Still the three entries from before, so Reset recorded no "stop" although it ended a running
    // play.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MoveCtrlTest, WithoutKeyFramesThePlayEndsAt33MillisecondsApplyingNothing) {
    control.SetAlpha(0.5f);
    // One alpha value but no frames: the 0 must not replace the control's 0.5. With no last key to
    // wait for, play ends as soon as frame 1 is reached.
    NPGUIActorKeyData d;
    d.mAlpha = {0.0f};
    Play(d);
    ctrl().Update(Ms(32));
    EXPECT_TRUE(ctrl().GetPlay());
    EXPECT_EQ(ctrl().GetNextFrameIndex(), -1);
    ctrl().Update(Ms(1));
    EXPECT_FALSE(ctrl().GetPlay());
    EXPECT_EQ(control.GetAlpha(), 0.5f);
    EXPECT_EQ(calls, (Calls{"play", "stop"}));
}

TEST_F(MoveCtrlTest, AnAlignedAxisKeepsItsPlaceWhileTheOtherMoves) {
    NPGUIControl parent;
    auto* child = new Control("child", &log);
    parent.AddChild(child);
    child->SetRenderPT(NPGUIUnitVec2(0.0f, 5.0f, 0.0f, 6.0f));
    child->SetAlignHorz(NPGUIControl::kAlignCenter);
    NPGUIActorKeyData d;
    d.mFrames = {0, 2};
    d.mTrans = {NPGUIUnitVec2(0.0f, 100.0f, 0.0f, 0.0f), NPGUIUnitVec2(0.0f, 200.0f, 0.0f, 40.0f)};
    child->SetAnimData(NPGUIControl::kUserAnim, d);
    child->SetUserAnimPlay();
    // Frame 1 is halfway between the keys, (150, 20). The centred x keeps its 5 and only y takes
    // its value.
    child->GetMoveCtrl()->Update(Ms(33));
    EXPECT_EQ(child->GetRenderPT(), NPGUIUnitVec2(0.0f, 5.0f, 0.0f, 20.0f));

    child->SetAlignHorz(NPGUIControl::kAlignNone);
    child->SetAlignVert(NPGUIControl::kAlignFar);
    // Frame 2 is the last key, (200, 40). Now x is free and jumps to 200, while the aligned y
    // stays at the 20 left by the previous update.
    child->GetMoveCtrl()->Update(Ms(33));
    EXPECT_EQ(child->GetRenderPT(), NPGUIUnitVec2(0.0f, 200.0f, 0.0f, 20.0f));
}

TEST_F(MoveCtrlTest, AnUnchangedValueRaisesNoChangeAndRecalculatesNothing) {
    NPGUIActorKeyData d;
    d.mFrames = {0, 4};
    d.mTrans = {NPGUIUnitVec2(0.0f, 7.0f, 0.0f, 7.0f), NPGUIUnitVec2(0.0f, 7.0f, 0.0f, 7.0f)};
    d.mAlpha = {0.5f, 0.5f};
    Play(d);
    log.clear();
    for (int i = 0; i < 4; ++i) {
        // Cleared before every update, so the flag tells about that update alone. Only the first,
        // at frame 1, brings new values; frames 2 to 4 yield the same ones.
        control.ClearRedraw();
        ctrl().Update(Ms(33));
        EXPECT_EQ(control.NeedsRedraw(), i == 0) << i;
    }
    EXPECT_EQ(log, (Log{{"c", RenderPTChanged, &control}}));
}

// Damaged key data: a value list of another length than the frame list is left alone instead of
// being read past its end; the other lists still play.
TEST_F(MoveCtrlTest, AValueListThatDoesNotMatchTheKeysIsNotApplied) {
    control.SetAlpha(0.75f);
    NPGUIActorKeyData d;
    // Three keys, against one alpha value (too short), three scales (a match) and four angles (too
    // long). Only the scale may change.
    d.mFrames = {0, 2, 4};
    d.mAlpha = {0.0f};
    d.mScale = {NPVector2(1.0f, 1.0f), NPVector2(2.0f, 2.0f), NPVector2(3.0f, 3.0f)};
    d.mAngle = {NPVector3(), NPVector3(), NPVector3(), NPVector3(1.0f, 1.0f, 1.0f)};
    Play(d);
    // The fifth update reaches 165 ms, frame 5, past the last key at 4, and ends the play with the
    // last scale applied. The sixth runs on a stopped controller.
    for (int i = 0; i < 6; ++i) {
        ctrl().Update(Ms(33));
    }
    EXPECT_EQ(control.GetAlpha(), 0.75f);
    EXPECT_EQ(control.GetAngle(), NPVector3());
    EXPECT_EQ(control.GetScale(), NPVector2(3.0f, 3.0f));
}

TEST_F(MoveCtrlTest, AFrameTimeOutsideTheClocksRangeNeitherRewindsNorOverflows) {
    Play(AlphaKeys({0, 10}, {0.0f, 1.0f}));
    ctrl().Update(Ms(40));
    // Converting a negative, NaN or far too large float to an unsigned integer is undefined in
    // C++, so such times need handling before they reach a millisecond count. The first two add
    // nothing; the huge one ends the play on the last key.
    ctrl().Update(-1.0f);
    ctrl().Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ctrl().GetElapsed(), 40u);
    EXPECT_TRUE(ctrl().GetPlay());
    ctrl().Update(1.0e30f);
    EXPECT_FALSE(ctrl().GetPlay());
    EXPECT_EQ(control.GetAlpha(), 1.0f);
}

namespace {

// What a page installs to repeat its user animation: on the end it plays the animation again and
// installs a fresh copy of itself, replacing (and so releasing) the handler that is running.
class UserAnimLoop : public NPGUIEventHandler {
public:
    UserAnimLoop(NPGUIControl* control, int* rounds) : mControl(control), mRounds(rounds) {}
    void operator()(NPGUIEventArgs& args) override {
        (void)args;
        mControl->SetUserAnimPlay();
        ++*mRounds;
        // Must stay the last statement: the new handler takes its copies of both pointers first,
        // and once it is installed this object may be gone, so no member can be used afterwards.
        mControl->GetMoveCtrl()->SetStopHandler(std::make_unique<UserAnimLoop>(mControl, mRounds));
    }

private:
    // Neither pointer is owned. Each successor receives the same two, so the count carries on
    // across replacements.
    NPGUIControl* mControl;
    int* mRounds;
};

} // namespace

// Each pass must take exactly 66 ms: 33 ms to the last key at frame 1, then 33 ms to frame 2,
// where the stop handler runs inside Update. Update must leave the restarted play running when the
// handler returns, with frame 0 applied and no time lost, or the next pass would miss alpha 1 at
// its first step.
TEST_F(MoveCtrlTest, AStopHandlerThatRestartsItsControllerLosesNoFrame) {
    control.SetAnimData(NPGUIControl::kUserAnim, AlphaKeys({0, 1}, {0.25f, 1.0f}));
    control.SetUserAnimPlay();
    int rounds = 0;
    ctrl().SetStopHandler(std::make_unique<UserAnimLoop>(&control, &rounds));
    for (int pass = 1; pass <= 3; ++pass) {
        ctrl().Update(Ms(33));
        EXPECT_FLOAT_EQ(control.GetAlpha(), 1.0f);
        ctrl().Update(Ms(33)); // frame 2 ends the pass; the restart shows frame 0 at once
        EXPECT_EQ(rounds, pass);
        EXPECT_TRUE(ctrl().GetPlay());
        EXPECT_FLOAT_EQ(control.GetAlpha(), 0.25f);
    }
}

} // namespace NPGUIActorKeyCtrlTestCases
