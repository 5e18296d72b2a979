// The tutorial's course markers (lesson stops, hints, the jump switch, the pool's reset) and the
// tutorial runner (touches gated by the lessons, the lessons' own jump and slide, the run-off at
// the end of the courses, the hurt's end).

#include <gtest/gtest.h>

#include <json/json.h>

#include "../../tests/SceneObjectFixture.h"
#include "../../tests/TutorialProbe.h"
#include "AIManager.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "InputData.h"
#include "NP2DSTransRef.h"
#include "PhysicsComponent.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "PlayerVisualComp.h"
#include "SceneObjectParts.h"
#include "TutorialAIComp.h"
#include "TutorialUserAIComp.h"
#include "TutorialVisualComp.h"

namespace TutorialAICompTestCases {

namespace {

using HalvornGame::TutorialAIComp;
using HalvornGame::TutorialUserAIComp;
using HalvornGame::TutorialVisualComp;
using tutorialtest::Names;
using tutorialtest::Of;

class TutorialTestBase : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        Zudad::EntityManager::Create();
        Zudad::AIManager::Create();
        Zudad::GUIManager::Create();
        tutorialtest::Listen();
    }
    void TearDown() override {
        mEntities.clear();
        Zudad::GUIManager::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::EntityManager::DestroyInstance();
        SceneObjectFixture::TearDown();
    }
    static void Send(Zudad::Component* to, int32_t category, int32_t id, void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        to->OnEvent(&event);
    }
};

// ---- Markers ----

class TutorialMarkerTest : public TutorialTestBase {
protected:
    void SetUp() override {
        TutorialTestBase::SetUp();
        ai = new TutorialAIComp();
        sign = new TutorialVisualComp();
        Json::Value description(Json::objectValue);
        sign->OnCreate(&description);
        Make({ai, new HalvornGame::PhysicsComponent(), sign});
        tutorialtest::Log().clear();
    }
    void Touch() { Send(ai, 10, TutorialAIComp::kEventTouched); }
    bool SignShown() const { return sign->GetNode()->IsVisible(); }

    TutorialAIComp* ai = nullptr;
    TutorialVisualComp* sign = nullptr;
};

TEST_F(TutorialMarkerTest, ALessonStopsTheRunOnceAndHidesItsSign) {
    ai->SetTutorialID(3);
    ai->SetEnableJump(true);
    ASSERT_TRUE(SignShown());
    Touch();
    EXPECT_FALSE(SignShown());
    ASSERT_EQ(Of(10, 347).size(), 1u);
    EXPECT_EQ(Of(10, 347)[0].value, 3);
    ASSERT_EQ(Of(5, 101).size(), 1u);
    EXPECT_EQ(Of(5, 101)[0].value, 1);
    // The lesson comes before the switch; later touches and ticks post nothing.
    EXPECT_EQ(Names(), (std::vector<std::string>{"10/347", "5/101"}));
    Touch();
    ai->OnUpdate(0.02f);
    Touch();
    EXPECT_EQ(tutorialtest::Log().size(), 2u);
}

TEST_F(TutorialMarkerTest, TheJumpSwitchIsPostedOnlyWhenTheMarkerHasOne) {
    const struct {
        int32_t jumpSwitch;
        size_t posts;
        int64_t value;
    } cases[] = {{-1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumpSwitch);
        ai->OnRemove(false);
        ai->SetTutorialID(0);
        ai->SetJumpSwitch(c.jumpSwitch);
        tutorialtest::Log().clear();
        Touch();
        ASSERT_EQ(Of(5, 101).size(), c.posts);
        if (c.posts != 0) {
            EXPECT_EQ(Of(5, 101)[0].value, c.value);
        }
        // A marker without a lesson or a hint asks for nothing else.
        EXPECT_EQ(tutorialtest::Log().size(), c.posts);
    }
}

TEST_F(TutorialMarkerTest, AHintShowsWhileTheRunnerIsOnItAndGoesEveryTickAfter) {
    for (int32_t action : {HalvornGame::TUTORIAL_ACTION_JUMP, HalvornGame::TUTORIAL_ACTION_SLIDE}) {
        SCOPED_TRACE(action);
        const int32_t hint = action == HalvornGame::TUTORIAL_ACTION_JUMP ? 105 : 106;
        ai->OnRemove(false);
        ASSERT_TRUE(SignShown());
        ai->SetTutorialID(4);
        ai->SetShowAction(action);
        ai->SetJumpSwitch(TutorialAIComp::kJumpSwitchNone);
        // A hint marker's sign is hidden from the start.
        EXPECT_FALSE(SignShown());
        tutorialtest::Log().clear();
        ai->OnUpdate(0.02f); // not touched yet: nothing
        EXPECT_TRUE(tutorialtest::Log().empty());
        Touch();
        ai->OnUpdate(0.02f);
        Touch();
        ai->OnUpdate(0.02f);
        // The hint marker shows its hint rather than a lesson.
        EXPECT_TRUE(Of(10, 347).empty());
        ASSERT_EQ(Of(10, hint).size(), 1u);
        EXPECT_EQ(Of(10, hint)[0].value, 1);
        ai->OnUpdate(0.02f);
        ai->OnUpdate(0.02f);
        ASSERT_EQ(Of(10, hint).size(), 3u);
        EXPECT_EQ(Of(10, hint)[1].value, 0);
        EXPECT_EQ(Of(10, hint)[2].value, 0);
        // Paused, the marker waits.
        Send(ai, 5, 107);
        ai->OnUpdate(0.02f);
        EXPECT_EQ(Of(10, hint).size(), 3u);
        Send(ai, 5, 108);
    }
}

TEST_F(TutorialMarkerTest, BackInThePoolTheMarkerStartsOverAndShowsItsSign) {
    ai->SetTutorialID(1);
    ai->SetEnableJump(false);
    Touch();
    EXPECT_FALSE(ai->IsFirstTouchPending());
    ai->OnRemove(false);
    EXPECT_TRUE(ai->IsFirstTouchPending());
    EXPECT_EQ(ai->GetJumpSwitch(), TutorialAIComp::kJumpSwitchNone);
    EXPECT_TRUE(SignShown());
    // Destroyed, it leaves the sign as it is.
    Touch();
    ai->OnRemove(true);
    EXPECT_FALSE(SignShown());
    EXPECT_TRUE(ai->IsCollidable());
}

// ---- The tutorial runner ----

class TutorialRunnerTest : public TutorialTestBase {
protected:
    void SetUp() override {
        TutorialTestBase::SetUp();
        SetCameraX(0.0f);
        phy = new HalvornGame::PlayerPhyComp();
        ai = new TutorialUserAIComp();
        visual = new HalvornGame::PlayerVisualComp();
        Json::Value description(Json::objectValue);
        visual->OnCreate(&description);
        runner = &Make({phy, ai, visual});
        phy->InitBodyCollision(Zudad::ORect<float>{-30.0f, -100.0f, 30.0f, 0.0f});
        ai->OnFinalize();
        tutorialtest::Log().clear();
    }
    bool Touch(float x, int32_t id) {
        Zudad::InputData input;
        input.current = {static_cast<int32_t>(x), 100};
        input.id = id;
        return ai->ProcessPressDown(&input);
    }
    void Release(int32_t id) {
        Zudad::InputData input;
        input.id = id;
        ai->ProcessPressHoldEnd(&input);
    }
    // Comes down on the ground.
    void Land() {
        ai->SetSpeedY(0.0f);
        bool stands = true;
        Send(ai, 10, HalvornGame::PlayerAIComp::kEventSceneSupported, &stands);
    }
    // Ticks for the given seconds in 10 ms steps.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.01f) {
            ai->OnUpdate(0.01f);
        }
    }
    uint32_t State() const { return ai->GetState(); }
    static constexpr float kJumpX = 800.0f;
    static constexpr float kSlideX = 100.0f;

    HalvornGame::PlayerPhyComp* phy = nullptr;
    TutorialUserAIComp* ai = nullptr;
    HalvornGame::PlayerVisualComp* visual = nullptr;
    Zudad::Entity* runner = nullptr;
};

TEST_F(TutorialRunnerTest, TouchesCountOnlyWhereTheTutorialAllowsThem) {
    using HalvornGame::PLAYER_STATE_AIR;
    using HalvornGame::PLAYER_STATE_RUN;
    using HalvornGame::PLAYER_STATE_SLIDE;
    // Before any marker: neither area.
    EXPECT_FALSE(Touch(kJumpX, 1));
    EXPECT_FALSE(Touch(kSlideX, 2));
    EXPECT_EQ(State(), PLAYER_STATE_RUN);
    // A marker switches jumping on: the jump area works, the slide area still does not.
    bool on = true;
    Send(ai, 5, TutorialUserAIComp::kEventJumpSwitch, &on);
    EXPECT_FALSE(Touch(kSlideX, 3));
    EXPECT_TRUE(Touch(kJumpX, 4));
    EXPECT_EQ(State(), PLAYER_STATE_AIR);
    Release(4);
    Land();
    bool off = false;
    Send(ai, 5, TutorialUserAIComp::kEventJumpSwitch, &off);
    EXPECT_FALSE(Touch(kJumpX, 5));
    // The slide lesson: the runner slides at once, stands up when the lesson lets go, and from
    // then on the slide area is the player's.
    Send(ai, 5, TutorialUserAIComp::kEventLessonSlide);
    EXPECT_EQ(State(), PLAYER_STATE_SLIDE);
    EXPECT_TRUE(ai->IsSlideAllowed());
    Run(0.25f);
    EXPECT_EQ(State(), PLAYER_STATE_SLIDE);
    Run(0.1f);
    EXPECT_EQ(State(), PLAYER_STATE_RUN);
    EXPECT_FALSE(ai->IsReleasePending());
    EXPECT_TRUE(Touch(kSlideX, 6));
    EXPECT_EQ(State(), PLAYER_STATE_SLIDE);
}

TEST_F(TutorialRunnerTest, TheJumpLessonJumpsWithoutOpeningTheJumpArea) {
    Send(ai, 5, TutorialUserAIComp::kEventLessonJump);
    EXPECT_EQ(State(), HalvornGame::PLAYER_STATE_AIR);
    EXPECT_FALSE(ai->IsJumpAllowed());
    EXPECT_EQ(ai->GetJumpTouchId(), TutorialUserAIComp::kLessonTouchId);
    // The lesson's press is let go a tenth of a second later.
    Run(0.05f);
    EXPECT_EQ(ai->GetJumpTouchId(), TutorialUserAIComp::kLessonTouchId);
    Run(0.07f);
    EXPECT_EQ(ai->GetJumpTouchId(), HalvornGame::PlayerAIComp::INVALID_TOUCH_ID);
    Land();
    EXPECT_FALSE(Touch(kJumpX, 1));
}

TEST_F(TutorialRunnerTest, AtTheEndItRunsOffTheScreenAndReportsOnce) {
    HalvornGame::PlayerManager::Create();
    HalvornGame::PlayerManager::self->SetCurSpeed(700.0f);
    bool on = true;
    Send(ai, 5, TutorialUserAIComp::kEventJumpSwitch, &on);
    Send(ai, 5, TutorialUserAIComp::kEventLessonSlide);
    Run(0.5f);
    // Before the end the runner keeps its place on the screen.
    const float kept = HalvornGame::SceneObjectParts::Position(runner).x;
    EXPECT_LT(kept, 480.0f);
    Send(ai, 5, TutorialUserAIComp::kEventCoursesEnd);
    EXPECT_TRUE(ai->IsHoldScreenPos());
    EXPECT_FALSE(Touch(kJumpX, 1));
    EXPECT_FALSE(Touch(kSlideX, 2));
    Send(ai, 5, TutorialUserAIComp::kEventCoursesEnd); // every tick from the spawner: no change
    tutorialtest::Log().clear();
    Run(0.1f);
    EXPECT_GT(HalvornGame::SceneObjectParts::Position(runner).x, kept);
    EXPECT_TRUE(Of(5, 96).empty());
    EXPECT_TRUE(visual->GetNode()->IsVisible());
    // Past the middle of the screen (the camera stands at 0): hidden, and the end told once.
    Run((480.0f - kept) / 700.0f + 0.1f);
    EXPECT_EQ(Of(5, 96).size(), 1u);
    EXPECT_FALSE(visual->GetNode()->IsVisible());
    Run(0.5f);
    EXPECT_EQ(Of(5, 96).size(), 1u);
    HalvornGame::PlayerManager::DestroyInstance();
}

TEST_F(TutorialRunnerTest, TheHurtsEndIsTheEndOfTheTutorialRun) {
    ai->ReqHurtedEnd();
    EXPECT_EQ(Names(5), (std::vector<std::string>{"5/108", "5/56"}));
    EXPECT_TRUE(Of(5, 173).empty()) << "no revive offer in the tutorial";
}

} // namespace

} // namespace TutorialAICompTestCases
