// The run's camera: scroll, metres and their display event, milestones, the jump of a special
// level, the thief announcement, stop and restart, and a metre length of 0 from the server.

#include "CameraAIComp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../../Utils/tests/TracedEvents.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "NuboVisualManager.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "TransformComponent.h"

namespace CameraAICompTestCases {

namespace {

using tracetest::TracedCount;

using HalvornGame::CameraAIComp;
using HalvornGame::PlayerManager;

constexpr float kMetre = 69.0f;
constexpr float kStartX = 100.0f;

// A run at the design scale (metre 69 px, runner start x 100) whose current character the test
// places, a page that sees the distance events and an entity that sees the posted ones.
class CameraAICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalvornGame::GameConfig::Create();
        HalvornGame::GameConfig::self->InitAdaptation(960, 640);
        HalvornGame::ProfileManager::Create();
        HalvornGame::NuboVisualManager::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        PlayerManager::Create();
        page = new Zudad::Entity(1, "page", nullptr);
        gui = new Zudad::GUIComponent();
        ASSERT_TRUE(page->AddComponent(gui));
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(page)); // live: its GUI part registers
        // Outside the entity manager: one entity sees the posted events, so each counts once.
        runner = std::make_unique<Zudad::Entity>(2, "runner", nullptr);
        ASSERT_TRUE(runner->AddComponent(new Zudad::TransformComponent()));
        PlayerManager::self->SwitchUseCharactor(runner.get());
        camera.OnCreate(static_cast<Json::Value*>(nullptr));
        HalvornGame::EventTrace::StartCapture();
    }
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        PlayerManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        HalvornGame::NuboVisualManager::DestroyInstance();
        HalvornGame::ProfileManager::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
    }
    // Puts the runner where it has run the given metres (and a bit).
    void RunnerAt(uint32_t metres) {
        runner->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
            ->SetPosition(Zudad::Vec2D<float>(kStartX + static_cast<float>(metres) * kMetre + 1.0f, 0.0f));
    }
    static float CameraX() { return HalvornGame::NuboVisualManager::self->GetCameraOffset().x; }

    CameraAIComp camera;
    Zudad::Entity* page = nullptr;
    Zudad::GUIComponent* gui = nullptr;
    std::unique_ptr<Zudad::Entity> runner;
};

TEST_F(CameraAICompTest, OneDistanceEventPerTickThatCompletesAMetre) {
    ASSERT_FLOAT_EQ(camera.GetMetreLength(), kMetre);
    PlayerManager::self->SetCurSpeed(690.0f);
    struct Tick {
        float dt;
        uint32_t runnerMetres;
        size_t distanceEvents; // in total so far
    };
    const Tick ticks[] = {
        {0.05f, 0, 0},  // 34.5 px: no metre
        {0.05f, 1, 1},  // 69 px: one metre
        {1.0f, 11, 2},  // 690 px: ten metres, still one event
        {0.04f, 11, 2}, // 27.6 px: none
    };
    float scrolled = 0.0f;
    for (const Tick& t : ticks) {
        RunnerAt(t.runnerMetres);
        camera.OnUpdate(t.dt);
        scrolled += t.dt * 690.0f;
        EXPECT_EQ(TracedCount("9/82"), t.distanceEvents) << t.dt;
        EXPECT_FLOAT_EQ(CameraX(), scrolled);
    }
    EXPECT_EQ(camera.GetMetres(), 11u);
    // Paused or stopped, the camera stands.
    Zudad::Event pause(5, 107);
    camera.OnEvent(&pause);
    camera.OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(CameraX(), scrolled);
    Zudad::Event resume(5, 108);
    camera.OnEvent(&resume);
    Zudad::Event tutorialEnd(5, 97);
    camera.OnEvent(&tutorialEnd);
    camera.OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(CameraX(), scrolled);
    // A restart scrolls again from 0.
    Zudad::Event retry(10, 91);
    camera.OnEvent(&retry);
    EXPECT_EQ(CameraX(), 0.0f);
    EXPECT_EQ(camera.GetMetres(), 0u);
    EXPECT_EQ(camera.GetNextMilestone(), 20);
    camera.OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(CameraX(), 69.0f);
}

TEST_F(CameraAICompTest, MilestonesPastTwentyThenEveryHundredAndTwenty) {
    struct Step {
        uint32_t metres;
        size_t milestones; // in total so far
    };
    const Step steps[] = {{20, 0}, {21, 1}, {140, 1}, {141, 2}, {260, 2}, {261, 3}, {262, 3}};
    for (const Step& s : steps) {
        RunnerAt(s.metres);
        camera.MoveDistance(kMetre);
        EXPECT_EQ(TracedCount("10/134"), s.milestones) << s.metres;
    }
}

TEST_F(CameraAICompTest, AJumpPostsAtMostOneMilestone) {
    RunnerAt(300); // past 20, 140 and 260
    float jump = 2000.0f;
    Zudad::Event event(10, 343, &jump);
    camera.OnEvent(&event);
    EXPECT_EQ(camera.GetMetres(), 300u);
    EXPECT_EQ(TracedCount("9/82"), 1u);
    EXPECT_EQ(TracedCount("10/134"), 1u);
    EXPECT_FLOAT_EQ(CameraX(), 2000.0f);
    // The following metres post the others, one each.
    camera.MoveDistance(kMetre);
    EXPECT_EQ(TracedCount("10/134"), 2u);
    camera.MoveDistance(kMetre);
    EXPECT_EQ(TracedCount("10/134"), 3u);
    camera.MoveDistance(kMetre);
    EXPECT_EQ(TracedCount("10/134"), 3u);
}

TEST_F(CameraAICompTest, TheThiefIsAnnouncedOncePastItsDistance) {
    HalvornGame::ProfileManager::self->SetThiefDistance(50);
    RunnerAt(60);
    camera.MoveDistance(kMetre); // no thief set for this run
    EXPECT_EQ(TracedCount("10/148"), 0u);
    HalvornGame::ProfileManager::self->SetThiefSet(true);
    RunnerAt(50);
    camera.MoveDistance(kMetre);
    EXPECT_EQ(TracedCount("10/148"), 0u);
    for (uint32_t m : {51u, 52u}) {
        RunnerAt(m);
        camera.MoveDistance(kMetre);
    }
    EXPECT_EQ(TracedCount("10/148"), 1u);
}

TEST_F(CameraAICompTest, AMetreLengthOfZeroIsOnePixel) {
    EXPECT_FLOAT_EQ(CameraAIComp::MetreLength(69, 2.0f), 138.0f);
    EXPECT_FLOAT_EQ(CameraAIComp::MetreLength(0, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CameraAIComp::MetreLength(69, 0.0f), 1.0f);
    HalvornGame::ProfileManager::self->SetPixelsPerMeter(0);
    CameraAIComp zero;
    zero.OnCreate(static_cast<Json::Value*>(nullptr));
    ASSERT_FLOAT_EQ(zero.GetMetreLength(), 1.0f);
    runner->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
        ->SetPosition(Zudad::Vec2D<float>(kStartX + 5.5f, 0.0f));
    zero.MoveDistance(5.5f);
    EXPECT_EQ(zero.GetMetres(), 5u);
    EXPECT_EQ(TracedCount("9/82"), 1u);
    // Behind the start line the distance is 0, not a wrapped count.
    runner->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
        ->SetPosition(Zudad::Vec2D<float>(0.0f, 0.0f));
    zero.MoveDistance(1.0f);
    EXPECT_EQ(zero.GetMetres(), 0u);
}

} // namespace

// A run without the running display (headless, or the page not built) still records its distance.
TEST_F(CameraAICompTest, TheRunDataCountsTheMetresWithoutTheDisplay) {
    HalvornGame::GameData& data = HalvornGame::ProfileManager::self->GetGameData();
    data.distance = 0;
    RunnerAt(7);
    camera.MoveDistance(kMetre);
    EXPECT_EQ(data.distance, 7u);
    RunnerAt(12);
    camera.MoveDistance(kMetre * 0.5f); // no metre completed: nothing new
    EXPECT_EQ(data.distance, 7u);
    camera.MoveDistance(kMetre * 0.5f);
    EXPECT_EQ(data.distance, 12u);
}

} // namespace CameraAICompTestCases
