#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LoadingNet.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NetworkLoadGUIImpl.h"
#include "r3aAppPath.h"

namespace NetworkLoadGUIImplTestCases {

using HalvornGame::LoadingNet;
using HalvornGame::NetworkLoadGUIImpl;

// The overlay page as the game builds it: from the built content's layout, on the desktop.
class NetworkLoadGUIImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(mAppPath, g_AppPath, sizeof(mAppPath));
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        NPGUIControlFactory::RegisterAll();
        NPGUIDesktop::Init();
        page = NPDynamicCast<NetworkLoadGUIImpl>(NetworkLoadGUIImpl::CreateInstance());
        ASSERT_NE(page, nullptr);
        tip = NPDynamicCast<NPGUILabel>(page->RecChildByName("lab_Loadingtip"));
        ASSERT_NE(tip, nullptr);
    }
    void TearDown() override {
        LoadingNet::HideLoading();
        NPGUIDesktop::ShutDown();
        std::memcpy(g_AppPath, mAppPath, sizeof(mAppPath));
    }

    // Drawn: the control and every control above it up to the page are visible.
    static bool Shown(const NPGUIControl* control) {
        for (; control != nullptr; control = control->GetParent()) {
            if (!control->GetVisible()) {
                return false;
            }
        }
        return true;
    }

    NetworkLoadGUIImpl* page = nullptr;
    NPGUILabel* tip = nullptr;
    char mAppPath[sizeof(g_AppPath)] = {};
};

// The page is declared by its design class, which binds the controls the behaviour class uses.
TEST_F(NetworkLoadGUIImplTest, TheBehaviourClassDerivesFromTheDesignClass) {
    EXPECT_NE(NPDynamicCast<NetworkLoadGUIDesign>(page), nullptr);
    EXPECT_EQ(NetworkLoadGUIImpl::kPanelType, 8);
    page->SetLabelText("waiting");
    EXPECT_EQ(tip->GetTextA(), "waiting");
}

// While the spinner is held back the overlay only guards the touches: its text, with nothing
// behind it, would float over the game. The text comes and goes with the spinner panel.
TEST_F(NetworkLoadGUIImplTest, TheTextIsShownOnlyWithTheSpinnerPanel) {
    page->Show(false);
    page->HideLoadingPanel();
    EXPECT_FALSE(Shown(tip));
    EXPECT_FALSE(LoadingNet::m_bIsShow);

    page->ShowLoadingPanel();
    EXPECT_TRUE(Shown(tip));
    EXPECT_TRUE(LoadingNet::m_bIsShow);

    page->Hide(false);
    EXPECT_FALSE(LoadingNet::m_bIsShow) << "hiding the page stops the spinner";
    page->Show(false);
    EXPECT_FALSE(Shown(tip));
}

} // namespace NetworkLoadGUIImplTestCases
