#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "App.h"
#include "EntityManager.h"
#include "IAManager.h"
#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"
#include "NPInput.h"
#include "NPTouchManager.h"
#include "TestSupport.h"
#include "r3aFrameWork.h"

namespace GameInputTestCases {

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

// A window of the GUI in screen pixels.
NPGUIWindow* OpenWindow(float x, float y, float w, float h, bool modal) {
    auto* window = new NPGUIWindow();
    window->SetModal(modal);
    window->SetAcceptPTLS(true);
    window->SetAcceptSZLS(true);
    window->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    window->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
    NPGUIDesktop::sInstance->AddChild(window);
    return window;
}

// Every touch goes to the GUI first; one the GUI keeps (a control of its holds the focus, or a
// modal window is open) reaches neither the touch manager nor the interaction manager.
TEST_F(GameInputTest, TouchesTheGUIKeepsStopThere) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    ASSERT_NE(desktop, nullptr);
    NPTouchManager* touches = NPTouchManager::sInstance;
    const auto reachedGame = [&] { return touches->GetCurQueue().size(); };

    // On no window the desktop takes the touch and the focus, and the game gets it too.
    Zudad::App::self->ProcessInput(0, 1, 700, 500, 700, 500);
    Zudad::App::self->ProcessInput(2, 1, 700, 500, 700, 500);
    EXPECT_EQ(desktop->GetFocusCtrl(), desktop);
    EXPECT_EQ(reachedGame(), 2u);
    RunGameFrame();

    // On a window the window takes the focus, and the touch stays with the GUI.
    NPGUIWindow* window = OpenWindow(100.0f, 100.0f, 200.0f, 100.0f, false);
    Zudad::App::self->ProcessInput(0, 2, 150, 150, 150, 150);
    EXPECT_EQ(desktop->GetCatchCtrl(), window);
    Zudad::App::self->ProcessInput(2, 2, 150, 150, 150, 150);
    EXPECT_EQ(desktop->GetFocusCtrl(), window);
    EXPECT_EQ(reachedGame(), 0u);
    EXPECT_TRUE(Zudad::IAManager::self->GetPendingTouches().empty());

    // While a modal window is open nothing reaches the game, wherever it lands, even with the
    // focus back on the desktop.
    NPGUIWindow* modal = OpenWindow(400.0f, 300.0f, 100.0f, 100.0f, true);
    ASSERT_EQ(desktop->GetModalTop(), modal);
    desktop->SetFocusCtrl(desktop);
    Zudad::App::self->ProcessInput(0, 4, 10, 10, 10, 10);
    Zudad::App::self->ProcessInput(2, 4, 10, 10, 10, 10);
    EXPECT_EQ(reachedGame(), 0u);
    EXPECT_TRUE(Zudad::IAManager::self->GetPendingTouches().empty());

    // The game's frame carries out the GUI's deferred messages: once both windows are gone the
    // touches on empty screen are the game's again.
    desktop->PostGUIMsg(NPGUIMsg(modal, NPGUIMsg::kDelete));
    desktop->PostGUIMsg(NPGUIMsg(window, NPGUIMsg::kDelete));
    RunGameFrame();
    EXPECT_TRUE(desktop->GetChildren().empty());
    EXPECT_EQ(desktop->GetModalTop(), nullptr);
    Zudad::App::self->ProcessInput(0, 5, 150, 150, 150, 150);
    EXPECT_EQ(reachedGame(), 1u);
    EXPECT_EQ(Zudad::IAManager::self->GetPendingTouches().size(), 1u);
}

} // namespace

} // namespace GameInputTestCases
