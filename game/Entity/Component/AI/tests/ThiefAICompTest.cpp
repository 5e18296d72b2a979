// The thief's run: where it starts, the sprint-away rule, the horizontal catch and its score, the
// jumps over the course's grounds, the spat stars and the events it ignores once caught.

#include "ThiefAIComp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Event.h"
#include "FlyStarAIComp.h"
#include "NP2DSActorRef.h"
#include "ThiefTestWorld.h"

namespace ThiefAICompTestCases {

namespace {

using HalvornGame::ThiefAIComp;
using thieftest::Settings;

class ThiefAICompTest : public thieftest::ThiefWorld {
protected:
    static void Send(int32_t id, void* payload = nullptr) {
        Zudad::Event event(10, id, payload);
        AI()->OnEvent(&event);
    }
};

TEST_F(ThiefAICompTest, StartsAtTheScreensRightPartAboveTheTopAtTheRunSpeedLessTheSlowdown) {
    HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(1000.0f, 0.0f));
    ThiefAIComp* ai = ReleasedThief();
    ASSERT_NE(ai, nullptr);
    EXPECT_FLOAT_EQ(ai->GetStartX(), 1000.0f + 960.0f - 100.0f);
    EXPECT_EQ(HalvornGame::SceneObjectParts::Position(Thief()), Zudad::Vec2D<float>(1860.0f, 0.0f));
    EXPECT_FLOAT_EQ(ai->GetCurSpeed(), kRunSpeed - 100.0f);
    EXPECT_FLOAT_EQ(ai->GetRightLimit(), 960.0f - 150.0f);
    EXPECT_FLOAT_EQ(ai->GetCatchUpGap(), 50.0f);
    EXPECT_FLOAT_EQ(ai->GetTopLine(), 200.0f);
    EXPECT_FLOAT_EQ(ai->GetGravity(), 2400.0f);
    EXPECT_EQ(ai->GetJumpState(), ThiefAIComp::JUMP_ON_GROUND);
    EXPECT_FLOAT_EQ(ai->GetVerticalSpeed(), 2400.0f * 0.6f);
    EXPECT_FALSE(ai->IsSprinting());
    EXPECT_TRUE(ai->IsCollidable());
    // The settings came from the run data when the entity was made.
    EXPECT_EQ(ai->GetParam(ThiefAIComp::PARAM_SPRINT_BONUS), 200u);
}

// One attempt at 100 %: the first tick within the catch-up gap sprints away (10/151, once); at
// the right limit (W - 150) it slows down again and never sprints again, so the player catches it.
TEST_F(ThiefAICompTest, OneAttemptAtFullChanceSprintsOnceAndSlowsAtTheRightLimit) {
    ThiefAIComp* ai = ReleasedThief();
    const float widthTerm = 48.0f; // s x the thief's body width
    bool sprinted = false;
    bool slowed = false;
    int ticks = 0;
    for (; ticks < 5000 && !ai->IsCaught(); ++ticks) {
        const bool before = ai->IsSprinting();
        const float gapBefore = ThiefScreenX() - (kRunnerScreenX + 44.0f + widthTerm);
        Tick(0.016f);
        if (!before && ai->IsSprinting()) {
            ASSERT_FALSE(sprinted) << "a second sprint at tick " << ticks;
            sprinted = true;
            EXPECT_LT(gapBefore - 0.016f * 100.0f, 50.0f) << "within the catch-up gap";
            EXPECT_GE(gapBefore, 50.0f - 0.01f) << "at the first tick within it";
            EXPECT_FLOAT_EQ(ai->GetCurSpeed(), kRunSpeed + 200.0f);
        }
        if (before && !ai->IsSprinting()) {
            slowed = true;
            EXPECT_GE(ThiefScreenX(), 960.0f - 150.0f);
            EXPECT_FLOAT_EQ(ai->GetCurSpeed(), kRunSpeed - 100.0f);
        }
    }
    EXPECT_TRUE(sprinted);
    EXPECT_TRUE(slowed);
    EXPECT_TRUE(ai->IsCaught());
    EXPECT_EQ(ai->GetAttempts(), 1u);
    EXPECT_EQ(Heard("10/151"), 1u);
}

// Attempts made are counted whether or not they succeed, one per tick while the player is close.
TEST_F(ThiefAICompTest, AttemptsAtZeroChanceAreCountedUpToTheMaximum) {
    Settings settings;
    settings.values[ThiefAIComp::PARAM_MAX_ATTEMPTS] = 3;
    settings.values[ThiefAIComp::PARAM_SPRINT_CHANCE] = 0;
    ThiefAIComp* ai = ReleasedThief(settings);
    // Just inside the catch-up gap, far from the catch.
    HalvornGame::SceneObjectParts::MoveTo(
        Thief(), Zudad::Vec2D<float>(CameraX() + 100.0f + 44.0f + 48.0f + 40.0f, kGroundY));
    for (int i = 0; i < 5; ++i) {
        ai->CheckLeftLimit();
    }
    EXPECT_EQ(ai->GetAttempts(), 3u);
    EXPECT_FALSE(ai->IsSprinting());
    EXPECT_EQ(Heard("10/151"), 0u);
}

// The catch is horizontal only: the runner's body high above the thief still catches it once its
// right edge passes the thief's left edge.
TEST_F(ThiefAICompTest, CatchWhileJumpingOverIsHorizontalOnly) {
    ThiefAIComp* ai = ReleasedThief();
    HalvornGame::SceneObjectParts::MoveTo(Thief(), Zudad::Vec2D<float>(CameraX() + 400.0f, kGroundY));
    const struct {
        float runnerScreenX;
        float runnerY;
        bool caught;
    } cases[] = {
        {350.0f, kGroundY - 400.0f, false}, // right edge 372, thief's left 376
        {354.0f, kGroundY - 400.0f, false}, // touching is not past
        {355.0f, kGroundY - 400.0f, true},  // far above, yet past its left edge
    };
    for (const auto& c : cases) {
        PlaceRunner(c.runnerScreenX, c.runnerY);
        ai->CheckEntrapped();
        EXPECT_EQ(ai->IsCaught(), c.caught) << c.runnerScreenX;
    }
    EXPECT_FALSE(ai->IsCollidable());
}

// Reward kind 0 with 1000: 1000 points of score type 5, shown (10/168) at the thief's place with
// the larger font; the run data records the catch at the run's distance.
TEST_F(ThiefAICompTest, ScoreRewardAddsItsPointsAsTheThiefsScoreAndShowsThem) {
    ThiefAIComp* ai = ReleasedThief();
    Data().distance = 321;
    const uint32_t before = Data().curScore;
    Send(ThiefAIComp::kEventTouched);
    EXPECT_TRUE(ai->IsCaught());
    EXPECT_EQ(Data().scoreParts[HalvornGame::SCORE_TYPE_THIEF], 1000u);
    EXPECT_EQ(Data().curScore, before + 1000u);
    EXPECT_EQ(Heard("10/168"), 1u);
    EXPECT_TRUE(Data().thiefCaught);
    EXPECT_EQ(Data().thiefCatchValue, 321u);
    EXPECT_EQ(Visual()->GetCurAction(), HalvornGame::ThiefVisualComp::THIEF_ACTION_CATCH);
    // A second touch gives nothing more.
    Send(ThiefAIComp::kEventTouched);
    EXPECT_EQ(Data().scoreParts[HalvornGame::SCORE_TYPE_THIEF], 1000u);
    EXPECT_EQ(Heard("10/168"), 1u);
}

TEST_F(ThiefAICompTest, OnceCaughtItStandsStillAndIgnoresEventsUntil142) {
    ThiefAIComp* ai = ReleasedThief();
    Send(ThiefAIComp::kEventTouched);
    const Zudad::Vec2D<float> at = HalvornGame::SceneObjectParts::Position(Thief());
    Tick(0.1f);
    EXPECT_EQ(HalvornGame::SceneObjectParts::Position(Thief()), at);
    HalvornGame::PlayerManager::self->SetCurSpeed(900.0f);
    Send(ThiefAIComp::kEventSpeedChanged);
    EXPECT_FLOAT_EQ(ai->GetCurSpeed(), kRunSpeed - 100.0f);
    Send(ThiefAIComp::kEventUncaught);
    EXPECT_FALSE(ai->IsCaught());
    Send(ThiefAIComp::kEventSpeedChanged);
    EXPECT_FLOAT_EQ(ai->GetCurSpeed(), 900.0f - 100.0f);
}

// Jump targets as the crawling pet's: near and lower is walked to; otherwise the rise time is the
// longer of half the gap at its own speed and the climb, cut at the top line.
TEST_F(ThiefAICompTest, JumpTargetsNearAndLowerAreIgnoredAndRisesStopAtTheTopLine) {
    ThiefAIComp* ai = ReleasedThief();
    const float y = 500.0f;
    const float v = kRunSpeed - 100.0f;
    const float g = 2400.0f;
    const struct {
        float dx;
        float dy;
        bool jumps;
        float t; // the rise time when it jumps
    } cases[] = {
        {100.0f, 30.0f, false, 0.0f},
        {119.0f, 1.0f, false, 0.0f},
        {130.0f, 30.0f, true, 0.5f * 150.0f / v},
        {100.0f, -30.0f, true, std::max(0.5f * 120.0f / v, 0.6f * 75.0f / 288.0f)},
        // The climb would pass the top line: cut to the time that reaches it exactly.
        {50.0f, -280.0f, true, std::sqrt(2.0f * (y - 200.0f) / g)},
    };
    for (const auto& c : cases) {
        // On the ground (moving down by one tick of gravity), well ahead of the runner, whom the
        // ticks bring along.
        Tick(0.016f);
        ASSERT_EQ(ai->GetJumpState(), ThiefAIComp::JUMP_ON_GROUND);
        const float x = CameraX() + 600.0f;
        HalvornGame::SceneObjectParts::MoveTo(Thief(), Zudad::Vec2D<float>(x, y));
        bool standing = true;
        float target[2] = {x + c.dx, y + c.dy};
        Send(ThiefAIComp::kEventJumpTarget, target);
        if (c.jumps) {
            EXPECT_EQ(ai->GetJumpState(), ThiefAIComp::JUMP_RISING) << c.dx << "," << c.dy;
            EXPECT_NEAR(ai->GetVerticalSpeed(), -g * c.t, 0.01f) << c.dx << "," << c.dy;
            // Back on the ground for the next case.
            Tick(1.0f);
            EXPECT_TRUE(ai->IsJumpDown());
            Send(ThiefAIComp::kEventSupport, &standing);
        } else {
            EXPECT_EQ(ai->GetJumpState(), ThiefAIComp::JUMP_ON_GROUND) << c.dx << "," << c.dy;
        }
    }
    // Ground lost under a standing thief: it starts to fall.
    bool standing = false;
    Send(ThiefAIComp::kEventSupport, &standing);
    Tick(0.016f);
    EXPECT_TRUE(ai->IsJumpDown());
}

// Spit rule 1: every completed star group sends a fly star from the thief's place; the spit
// animation plays unless it is still playing.
TEST_F(ThiefAICompTest, SpitRuleOneSpitsAStarOnEveryCompletedGroup) {
    ReleasedThief();
    for (int i = 0; i < 2; ++i) {
        Send(ThiefAIComp::kEventStarGroupDone);
        EXPECT_TRUE(Visual()->IsSpitingStar());
    }
    EXPECT_EQ(Heard("10/144"), 2u);
    // The spit over, it runs on.
    for (int i = 0; i < 20 && Visual()->IsSpitingStar(); ++i) {
        Animate(0.01f);
    }
    EXPECT_EQ(Visual()->GetCurAction(), HalvornGame::ThiefVisualComp::THIEF_ACTION_NORMAL);
}

TEST_F(ThiefAICompTest, SceneShiftMovesItAndThePlayersSprintShowsTheStreak) {
    ReleasedThief();
    const float x = HalvornGame::SceneObjectParts::Position(Thief()).x;
    float shift = -2000.0f;
    Send(ThiefAIComp::kEventSceneShift, &shift);
    EXPECT_FLOAT_EQ(HalvornGame::SceneObjectParts::Position(Thief()).x, x - 2000.0f);
    Send(ThiefAIComp::kEventPlayerSprints);
    EXPECT_TRUE(Visual()->GetSprintActor()->IsVisible());
    Send(ThiefAIComp::kEventPlayerSprintEnds);
    EXPECT_FALSE(Visual()->GetSprintActor()->IsVisible());
}

} // namespace

} // namespace ThiefAICompTestCases
