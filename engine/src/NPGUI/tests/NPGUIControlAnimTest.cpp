#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "NPGUIAnimTestSupport.h"
#include "NPGUIDesktopTestSupport.h"

namespace NPGUIControlAnimTestCases {

using namespace npgui_test;

namespace {

// A control that also notes the trigger type of every AnimStop raised on itself.
class AnimWatching : public Watching<NPGUIControl> {
public:
    using Watching<NPGUIControl>::Watching;
    void OnEventAnimStop(NPGUIEventArgs& args) override {
        Watching<NPGUIControl>::OnEventAnimStop(args);
        if (args.sender == this) {
            stops.push_back(static_cast<NPGUIAnimationEventArgs&>(args).eventType);
        }
    }
    std::vector<uint32_t> stops;
};

// The toolkit's desktop stepping the tree in fixed 33 ms frames; a control "box" under the window.
class ControlAnimTest : public DesktopFixture {
protected:
    ControlAnimTest() {
        box = Add<AnimWatching>(window, "box", 10.0f, 10.0f, 50.0f, 50.0f);
        log.clear();
    }
    void Frame() { desktop->Update(Ms(33)); }

    AnimWatching* box = nullptr;
};

} // namespace

TEST_F(ControlAnimTest, AShowAnimationMakesTheControlVisibleAtOnceAndPlaysFromThere) {
    box->Hide(false);
    box->SetAnimData(NPGUIControl::kShowAnim, AlphaKeys({0, 2}, {0.0f, 1.0f}));
    log.clear();
    box->SetShowAnimPlay();
    EXPECT_TRUE(box->GetVisible());
    EXPECT_EQ(Count("box", Show), 1u);
    Frame();
    EXPECT_FLOAT_EQ(box->GetAlpha(), 0.5f);
    Frame();
    Frame(); // frame 3 ends it
    EXPECT_TRUE(box->GetVisible());
    EXPECT_FALSE(box->GetMoveCtrl()->GetPlay());
    EXPECT_EQ(box->stops, (std::vector<uint32_t>{Show}));
    EXPECT_EQ(Count("window", AnimStop), 1u);
}

TEST_F(ControlAnimTest, AHideAnimationKeepsTheControlVisibleUntilItEnds) {
    box->SetAnimData(NPGUIControl::kHideAnim, AlphaKeys({0, 2}, {1.0f, 0.0f}));
    box->SetHideAnimPlay();
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_TRUE(box->GetVisible()) << frame;
    }
    EXPECT_FLOAT_EQ(box->GetAlpha(), 0.0f);
    EXPECT_EQ(Count("box", Hide), 0u);
    Frame();
    EXPECT_FALSE(box->GetVisible());
    EXPECT_EQ(Count("box", Hide), 1u);
    EXPECT_EQ(box->stops, (std::vector<uint32_t>{Hide}));
}

TEST_F(ControlAnimTest, ADeadAnimationDeletesTheControlThroughTheDesktopAfterItsLastUpdate) {
    box->SetAnimData(NPGUIControl::kDeadAnim, AlphaKeys({0, 1}, {1.0f, 0.0f}));
    desktop->PostGUIMsg(NPGUIMsg(box, NPGUIMsg::kDeadAnim));
    Frame(); // the message starts the animation
    Frame();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(window->GetChildren().size(), 2u);
    Frame(); // frame 2 ends it: the delete is posted and carried out after this update
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(desktop->GetQueuedMsgCount(), 0u);
}

// Without key frames each trigger takes its fallback at once.
TEST_F(ControlAnimTest, WithoutKeyFramesShowHideAndDeadTakeTheirFallbacks) {
    box->SetHideAnimPlay();
    EXPECT_FALSE(box->GetVisible());
    box->SetShowAnimPlay();
    EXPECT_TRUE(box->GetVisible());
    EXPECT_FALSE(box->GetMoveCtrl()->GetPlay());
    box->SetDeadAnimPlay();
    EXPECT_EQ(destroyed, 0);
    desktop->Update(0.0f);
    EXPECT_EQ(destroyed, 1);
}

struct TriggerCase {
    const char* name;
    NPGUIControl::AnimKind kind;
    std::function<void(NPGUIControl&)> trigger;
    bool playHandler;
    bool stopHandler;
};

class ControlAnimTriggerTest : public ControlAnimTest, public ::testing::WithParamInterface<TriggerCase> {};

// Each trigger replaces what the controller played by its own data and handlers.
TEST_P(ControlAnimTriggerTest, ATriggerPlaysItsOwnDataWithItsOwnHandlers) {
    const TriggerCase& c = GetParam();
    box->SetAnimData(NPGUIControl::kUserAnim, AlphaKeys({0, 40}, {0.0f, 1.0f}, true));
    box->SetUserAnimPlay();
    box->GetMoveCtrl()->Update(Ms(100));
    const NPGUIActorKeyData data = AlphaKeys({0, 3, 6}, {0.1f, 0.2f, 0.3f}, false, true);
    box->SetAnimData(c.kind, data);

    c.trigger(*box);
    const NPGUIActorKeyCtrlMove& ctrl = *box->GetMoveCtrl();
    EXPECT_TRUE(ctrl.GetPlay());
    EXPECT_EQ(ctrl.GetElapsed(), 0u);
    EXPECT_EQ(ctrl.GetFrames(), data.mFrames);
    EXPECT_EQ(ctrl.GetAlpha(), data.mAlpha);
    EXPECT_TRUE(ctrl.GetLoop());
    EXPECT_FALSE(ctrl.GetSoft());
    EXPECT_EQ(ctrl.GetPlayHandler() != nullptr, c.playHandler);
    EXPECT_EQ(ctrl.GetStopHandler() != nullptr, c.stopHandler);
    EXPECT_EQ(ctrl.GetLoopHandler(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, ControlAnimTriggerTest,
    ::testing::Values(TriggerCase{"Show", NPGUIControl::kShowAnim,
                                  [](NPGUIControl& c) { c.SetShowAnimPlay(); }, true, true},
                      TriggerCase{"Hide", NPGUIControl::kHideAnim,
                                  [](NPGUIControl& c) { c.SetHideAnimPlay(); }, false, true},
                      TriggerCase{"Dead", NPGUIControl::kDeadAnim,
                                  [](NPGUIControl& c) { c.SetDeadAnimPlay(); }, false, true},
                      TriggerCase{"Down", NPGUIControl::kDownAnim,
                                  [](NPGUIControl& c) {
                                      NPGUIMouseEventArgs args(&c, NPVector2(20.0f, 20.0f), NPVector2());
                                      c.OnMouseDown(args);
                                  },
                                  false, false},
                      TriggerCase{"Rise", NPGUIControl::kRiseAnim,
                                  [](NPGUIControl& c) {
                                      NPGUIMouseEventArgs args(&c, NPVector2(20.0f, 20.0f), NPVector2());
                                      c.OnMouseRise(args);
                                  },
                                  false, false},
                      TriggerCase{"User", NPGUIControl::kUserAnim,
                                  [](NPGUIControl& c) { c.SetUserAnimPlay(); }, false, false}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

// A page stops a running hide animation with SetPlay(false): the stop handler hides at once.
TEST_F(ControlAnimTest, StoppingAHideAnimationHidesTheControl) {
    box->SetAnimData(NPGUIControl::kHideAnim, AlphaKeys({0, 30}, {1.0f, 0.0f}));
    box->SetHideAnimPlay();
    Frame();
    box->GetMoveCtrl()->SetPlay(false);
    EXPECT_FALSE(box->GetVisible());
    EXPECT_EQ(box->stops, (std::vector<uint32_t>{Hide}));
}

// A show animation that its own AnimStop starts again, as a hall's glowing badge does: every pass
// after the first replays the same keys with the same handlers, and allocates nothing.
class LoopingShow : public Watching<NPGUIControl> {
public:
    using Watching<NPGUIControl>::Watching;
    void OnEventAnimStop(NPGUIEventArgs& args) override {
        Watching<NPGUIControl>::OnEventAnimStop(args);
        if (args.sender == this &&
            static_cast<NPGUIAnimationEventArgs&>(args).eventType == NPGUIEventType::Show) {
            ++passes;
            SetShowAnimPlay();
        }
    }
    int passes = 0;
};

TEST_F(ControlAnimTest, AShowAnimationRestartedByItsOwnStopAllocatesNothingOnLaterPasses) {
    auto* badge = Add<LoopingShow>(window, "badge", 0.0f, 0.0f, 20.0f, 20.0f);
    badge->SetAnimData(NPGUIControl::kShowAnim, AlphaKeys({0, 2}, {0.0f, 1.0f}));
    badge->SetShowAnimPlay();
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    ASSERT_GE(badge->passes, 2);
    log.reserve(log.size() + 1000);
    const int passes = badge->passes;
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    EXPECT_GE(badge->passes - passes, 9);
    // Still the show's own handlers, and still playing its keys.
    const NPGUIActorKeyCtrlMove& ctrl = *badge->GetMoveCtrl();
    EXPECT_TRUE(ctrl.GetPlay());
    EXPECT_NE(ctrl.GetPlayHandler(), nullptr);
    EXPECT_NE(ctrl.GetStopHandler(), nullptr);
    EXPECT_EQ(ctrl.GetFrames(), (std::vector<uint32_t>{0, 2}));
}

// The run's panels show and hide in turn all run long: after the first pair the handlers the
// control made are pointed at the other animation's methods, not made again.
TEST_F(ControlAnimTest, ShowingAndHidingInTurnAllocatesNothingAfterTheFirstPair) {
    box->SetAnimData(NPGUIControl::kShowAnim, AlphaKeys({0, 2}, {0.0f, 1.0f}));
    box->SetAnimData(NPGUIControl::kHideAnim, AlphaKeys({0, 2}, {1.0f, 0.0f}));
    box->SetShowAnimPlay();
    Frame();
    box->SetHideAnimPlay();
    Frame();
    log.reserve(log.size() + 1000);
    box->stops.reserve(box->stops.size() + 100);
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (int i = 0; i < 5; ++i) {
        box->SetShowAnimPlay();
        for (int f = 0; f < 4; ++f) {
            Frame();
        }
        EXPECT_TRUE(box->GetVisible());
        box->SetHideAnimPlay();
        for (int f = 0; f < 4; ++f) {
            Frame();
        }
        EXPECT_FALSE(box->GetVisible());
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    // Each animation still ends with its own stop.
    ASSERT_GE(box->stops.size(), 2u);
    EXPECT_EQ(box->stops.back(), Hide);
    EXPECT_EQ(box->stops[box->stops.size() - 2], Show);
}

} // namespace NPGUIControlAnimTestCases
