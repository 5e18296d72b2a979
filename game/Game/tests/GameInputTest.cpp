#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "App.h"
#include "EntityManager.h"
#include "IAManager.h"
#include "NPInput.h"
#include "NPTouchManager.h"
#include "TestSupport.h"
#include "r3aFrameWork.h"

namespace {

// The game's input hooks as the shell drives them: each touch goes through the touch manager to
// the interaction manager; a game frame derives the gesture state and ends the touch frame.
class GameInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPInput::Init();
        r3aFrameWorkInit(960, 640);
    }
    void TearDown() override {
        r3aFrameWorkDone();
        NPInput::ShutDown();
    }

    // Advances the clock until the game has run one more frame.
    void RunGameFrame() {
        const uint32_t before = Zudad::EntityManager::self->GetUpdateCount();
        for (int i = 0; i < 4 && Zudad::EntityManager::self->GetUpdateCount() == before; ++i) {
            clock.Advance(17);
            r3aFrameWorkUpdate();
        }
        ASSERT_EQ(Zudad::EntityManager::self->GetUpdateCount(), before + 1);
    }

    testsupport::VirtualClock clock{1000000};
};

TEST_F(GameInputTest, ATapReachesBothManagersAndEndsTheTouchFrame) {
    testsupport::LogCapture log;
    NPTouchManager* touches = NPTouchManager::sInstance;
    ASSERT_NE(touches, nullptr);
    const uint32_t identity = 0xDEADBEEFu;

    Zudad::App::self->ProcessInput(0, identity, 100, 200, 100, 200);
    ASSERT_EQ(touches->GetCurQueue().size(), 1u);
    EXPECT_EQ(touches->GetCurQueue()[0].x, 100.0f);
    EXPECT_EQ(touches->GetPointId(static_cast<int32_t>(identity)), 0);
    EXPECT_EQ(Zudad::IAManager::self->GetPendingTouches().size(), 1u);
    EXPECT_TRUE(log.Contains("IAManager: down id -559038737 at 100,200"));

    RunGameFrame();
    EXPECT_EQ(touches->GetGestureState(), NPTouchManager::kOneDown);
    EXPECT_TRUE(touches->GetCurQueue().empty());
    EXPECT_EQ(touches->GetPrevQueue().size(), 1u);

    Zudad::App::self->ProcessInput(2, identity, 101, 200, 100, 200);
    EXPECT_TRUE(log.Contains("IAManager: click id -559038737 at 101,200"));
    RunGameFrame();
    EXPECT_EQ(touches->GetGestureState(), NPTouchManager::kIdle);
    EXPECT_EQ(touches->GetPointId(static_cast<int32_t>(identity)), -1);
    EXPECT_TRUE(Zudad::IAManager::self->GetPendingTouches().empty());
}

TEST_F(GameInputTest, WithoutTheTouchManagerTouchesStillReachTheFramework) {
    NPInput::ShutDown();
    Zudad::App::self->ProcessInput(0, 5, 1, 2, 1, 2);
    RunGameFrame();
    EXPECT_EQ(Zudad::IAManager::self->GetInputCounts().down, 1u);
}

} // namespace
