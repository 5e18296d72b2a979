// The intro's character: the reset and the comic request on 10/354, the crossing after the comic,
// the runner's release at 80 % of the width (once), the end 200 pixels past the right edge, the
// pause and the replay.

#include "StartPlayAIComp.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "../../../../Utils/tests/TracedEvents.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "SceneObjectParts.h"

namespace StartPlayAICompTestCases {

namespace {

using tracetest::TracedCount;

using HalvornGame::StartPlayAIComp;

// Tests of a small state machine driven by hand: events and ticks go straight to the component
// under test, and results are read back from its state, the entity's position and the event trace.
// The run-in event puts the character at 75 % of the width and asks for the comic, the comic's end
// starts the crossing, and ticks then carry it through the runner's release and back to idle.
class StartPlayAICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalvornGame::GameConfig::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        entity = new Zudad::Entity(1, "StartPlay", nullptr);
        ASSERT_TRUE(entity->AddComponent(new HalvornGame::GameTransComponent()));
        ai = new StartPlayAIComp();
        Json::Value description(Json::objectValue);
        description["Speed"] = "100.0";
        // The description is read before the component joins an entity, so the speed can't depend
        // on the entity.
        ai->OnCreate(&description);
        ASSERT_TRUE(entity->AddComponent(ai));
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        width = static_cast<float>(HalvornGame::GameConfig::self->GetBaseWidth());
        // Started last, so that events raised while the fixture is built stay out of the counts.
        HalvornGame::EventTrace::StartCapture();
    }
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        // Takes the entity and its components with it, so neither pointer is deleted here; the
        // config, created first, goes last.
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
    }
    void Send(int32_t category, int32_t id) {
        // The event lives on the stack and is handled within the call, so its effects can be
        // checked right after Send returns.
        Zudad::Event event(category, id);
        ai->OnEvent(&event);
    }
    float X() const { return HalvornGame::SceneObjectParts::Position(entity).x; }
    void PlaceAt(float x) { HalvornGame::SceneObjectParts::MoveTo(entity, Zudad::Vec2D<float>(x, 200.0f)); }

    Zudad::Entity* entity = nullptr; // the entity manager's
    StartPlayAIComp* ai = nullptr;   // the entity's
    float width = 0.0f;
};

// Unreadable and missing values both fall back to the default, and the visual scale multiplies
// that default just as it does a speed that was read.
TEST_F(StartPlayAICompTest, TheSpeedIsReadAndAnUnreadableOneKeepsTheStockSpeed) {
    const float scale = HalvornGame::GameConfig::self->GetVisualScale();
    EXPECT_FLOAT_EQ(ai->GetSpeed(), 100.0f * scale);
    for (const char* text : {"fast", ""}) {
        StartPlayAIComp other;
        Json::Value description(Json::objectValue);
        description["Speed"] = text;
        other.OnCreate(&description);
        EXPECT_FLOAT_EQ(other.GetSpeed(), StartPlayAIComp::kDefaultSpeed * scale) << text;
    }
    StartPlayAIComp missing;
    Json::Value none(Json::objectValue);
    missing.OnCreate(&none);
    EXPECT_FLOAT_EQ(missing.GetSpeed(), StartPlayAIComp::kDefaultSpeed * scale);
    EXPECT_FALSE(ai->IsCollidable());
}

TEST_F(StartPlayAICompTest, TheRunInReleasesTheRunnerOnceAt80PercentAndEnds200PixelsPastTheEdge) {
    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_IN_BEGINS);
    EXPECT_FLOAT_EQ(X(), width * 0.75f);
    EXPECT_FLOAT_EQ(HalvornGame::SceneObjectParts::Position(entity).y, 200.0f);
    EXPECT_EQ(TracedCount("10/357"), 1u);
    EXPECT_EQ(ai->GetState(), StartPlayAIComp::INTRO_IDLE);
    // Idle: the character waits for the comic.
    ai->OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(X(), width * 0.75f);

    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_INTRO_COMIC_ENDED);
    EXPECT_EQ(ai->GetState(), StartPlayAIComp::INTRO_CROSSING);
    const float step = 0.1f; // 10 pixels at 100 pixels per second
    size_t releasedAt = 0;
    size_t goneAt = 0;
    float lastX = 0.0f;
    // Tick 0 is left free to mean "not yet"; the bound makes a character that never leaves fail
    // the checks below instead of looping forever.
    for (size_t tick = 1; tick < 200 && goneAt == 0; ++tick) {
        const float before = X();
        ai->OnUpdate(step);
        if (releasedAt == 0 && TracedCount("10/355") > 0) {
            releasedAt = tick;
            // The threshold is tested against the position before the tick's move. With a width of
            // 960 and a scale of 1, ticks start at 720, 730 and so on; the line is at 768, so the
            // sixth tick, starting at 770, releases.
            EXPECT_GE(before, width * 0.8f);
            EXPECT_LT(before - 10.0f * HalvornGame::GameConfig::self->GetVisualScale(), width * 0.8f);
            EXPECT_EQ(ai->GetState(), StartPlayAIComp::INTRO_RUNNER_RELEASED);
        }
        // The crossing has already begun, so idle here can only mean that it has ended.
        if (ai->GetState() == StartPlayAIComp::INTRO_IDLE) {
            goneAt = tick;
            lastX = before;
        }
    }
    ASSERT_NE(releasedAt, 0u);
    ASSERT_NE(goneAt, 0u);
    EXPECT_EQ(TracedCount("10/355"), 1u);
    // Still moving at the edge + 200 itself; gone only beyond it, where it stays.
    EXPECT_GT(lastX, width + 200.0f);
    // Equality is allowed because a tick starting exactly on the limit still moves: at width 960
    // and scale 1, 1160 moves on to 1170, and the next tick ends the crossing without a move.
    EXPECT_LE(lastX - 10.0f * HalvornGame::GameConfig::self->GetVisualScale(), width + 200.0f);
    ai->OnUpdate(step);
    EXPECT_FLOAT_EQ(X(), lastX);
}

TEST_F(StartPlayAICompTest, APausedGameFreezesTheCharacterAndARetryReplaysTheIntro) {
    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_IN_BEGINS);
    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_INTRO_COMIC_ENDED);
    ai->OnUpdate(0.1f);
    const float x = X();
    Send(HalvornGame::EVENT_CATEGORY_RUN_CONTROL, StartPlayAIComp::kEventPause);
    // A full second, ten times the other ticks, would show clearly if the pause let any movement
    // through.
    ai->OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(X(), x);
    Send(HalvornGame::EVENT_CATEGORY_RUN_CONTROL, StartPlayAIComp::kEventResume);
    ai->OnUpdate(0.1f);
    EXPECT_GT(X(), x);

    // Past the release point, then a retry: back to the start, the comic again, and a new release.
    PlaceAt(width * 0.9f);
    ai->OnUpdate(0.1f);
    EXPECT_EQ(TracedCount("10/355"), 1u);
    // The restart must also rearm the release, which otherwise happens once per crossing.
    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_IN_BEGINS);
    EXPECT_FLOAT_EQ(X(), width * 0.75f);
    EXPECT_EQ(TracedCount("10/357"), 2u);
    Send(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_INTRO_COMIC_ENDED);
    // Exactly on the line, which counts as reached; the trace keeps adding up over both runs,
    // hence 2 below.
    PlaceAt(width * 0.8f);
    ai->OnUpdate(0.1f);
    EXPECT_EQ(TracedCount("10/355"), 2u);
}

} // namespace

} // namespace StartPlayAICompTestCases
