#include <gtest/gtest.h>

#include "NPGUIDesktop.h"
#include "NPGUIImeManager.h"
#include "NPGUILib.h"
#include "NPGUITouchProc.h"
#include "NPInput.h"
#include "NPTouchManager.h"

// The engine's start-up runs the toolkit's Init and then the input's, and both ask for the touch
// processor: there must be one, whichever runs first and however often.
TEST(NPGUILibTest, TheToolkitAndTheInputShareOneTouchProcessor) {
    NPGUILib::Init();
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    NPGUITouchProc* router = NPGUITouchProc::sInstance;
    NPGUIImeManager* ime = NPGUIImeManager::sInstance;
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(router, nullptr);
    ASSERT_NE(ime, nullptr);

    NPGUILib::Init();
    NPInput::Init();
    NPInput::Init();
    EXPECT_EQ(NPGUIDesktop::sInstance, desktop);
    EXPECT_EQ(NPGUITouchProc::sInstance, router);
    EXPECT_EQ(NPGUIImeManager::sInstance, ime);
    EXPECT_NE(NPTouchManager::sInstance, nullptr);

    NPGUILib::ShutDown();
    EXPECT_EQ(NPGUIDesktop::sInstance, nullptr);
    EXPECT_EQ(NPGUITouchProc::sInstance, nullptr);
    EXPECT_EQ(NPGUIImeManager::sInstance, nullptr);
    NPInput::ShutDown();
    NPGUILib::ShutDown();
    EXPECT_EQ(NPTouchManager::sInstance, nullptr);

    // The other order: the input first (once the toolkit has handed its processor over), then the
    // toolkit, which keeps the processor it finds.
    NPInput::Init();
    router = NPGUITouchProc::sInstance;
    ASSERT_NE(router, nullptr);
    NPGUILib::Init();
    EXPECT_EQ(NPGUITouchProc::sInstance, router);
    NPInput::ShutDown();
    EXPECT_EQ(NPGUITouchProc::sInstance, nullptr);
    NPGUILib::ShutDown();
    EXPECT_EQ(NPGUIDesktop::sInstance, nullptr);
}
