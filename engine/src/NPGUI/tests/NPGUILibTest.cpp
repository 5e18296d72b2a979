#include <gtest/gtest.h>

#include "NPConfig.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDesktop.h"
#include "NPGUIDialogFactoryMgr.h"
#include "NPGUIImeManager.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUILib.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"
#include "NPInput.h"
#include "NPTouchManager.h"
#include "TestSupport.h"

namespace NPGUILibTestCases {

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

namespace {

// The configuration the start-up reads, restored afterwards.
class ScopedGUIConfig {
public:
    ScopedGUIConfig()
        : mTemplates(NPConfig::mGUITemplatePath), mLanguage(NPConfig::mGUILanguagePath),
          mBinary(NPConfig::mBinaryLoad) {
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mBinaryLoad = false;
    }
    ~ScopedGUIConfig() {
        NPConfig::mGUITemplatePath = mTemplates;
        NPConfig::mGUILanguagePath = mLanguage;
        NPConfig::mBinaryLoad = mBinary;
    }
    ScopedGUIConfig(const ScopedGUIConfig&) = delete;
    ScopedGUIConfig& operator=(const ScopedGUIConfig&) = delete;

private:
    std::string mTemplates;
    std::string mLanguage;
    bool mBinary;
};

} // namespace

// Before any window exists the control classes are known, the text table is loaded and the
// templates are there, so that the first layout finds all three; the shutdown takes them away.
TEST(NPGUILibTest, StartUpLoadsClassesTextsAndTemplatesBeforeAnyWindow) {
    testsupport::FileSandbox sandbox;
    ScopedGUIConfig config;
    sandbox.Bundle().Write("GUI/Language.csv", "Key,Number,English\nGreeting,1,Hello\n");
    sandbox.Bundle().Write("GUI/Template/NPGUILabel/NPGUILabel.npMap",
                           "<TempList><File>GUI/Template/NPGUILabel/Big.xml</File></TempList>");
    sandbox.Bundle().Write(
        "GUI/Template/NPGUILabel/Big.xml",
        "<NPGUILabel Name='Big'><Template>True</Template><TextAlign>8</TextAlign></NPGUILabel>");
    sandbox.Bundle().Write(
        "Layout/Start.npLayout",
        "<Window><Children><NPGUILabel Name='Hi' TemplateLink='True' TemplateLinkCtrl='Big'>"
        "<TextKey>Greeting</TextKey></NPGUILabel></Children></Window>");

    NPGUILib::Init();
    ASSERT_NE(NPGUILanguage::sInstance, nullptr);
    ASSERT_NE(NPGUILabel::sGetTemplate("Big"), nullptr);
    EXPECT_NE(NPGUIDialogFactoryMgr::sInstance, nullptr);
    NPGUIWindow* window = NPGUIDesktop::sInstance->AddWindowFromFile("Layout/Start.npLayout");
    ASSERT_NE(window, nullptr);
    auto* label = NPDynamicCast<NPGUILabel>(window->RecChildByName("Hi"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTextA(), "Hello");
    EXPECT_EQ(label->GetTextAlign(), 8);

    NPGUILib::ShutDown();
    EXPECT_EQ(NPGUILanguage::sInstance, nullptr);
    EXPECT_EQ(NPGUILabel::sGetTemplate("Big"), nullptr);
    EXPECT_EQ(NPGUIDialogFactoryMgr::sInstance, nullptr);
}

// The binary template file appends what it holds: a second start-up of a running toolkit must not
// load it again.
TEST(NPGUILibTest, ARunningToolkitDoesNotLoadItsTemplatesTwice) {
    testsupport::FileSandbox sandbox;
    ScopedGUIConfig config;
    NPGUIControlFactory::RegisterAll();
    NPGUILabel label;
    label.SetName("Only");
    ASSERT_NE(label.AddTemplate(), nullptr);
    sandbox.Bundle().Write("GUI/Template/Readme.txt", ""); // the writer makes no folders
    ASSERT_TRUE(NPGUIControlFactory::SaveBinTemplates("GUI/Template/GUITemplate.bin"));
    NPGUIControlFactory::DelTempList();

    NPConfig::mBinaryLoad = true;
    NPGUILib::Init();
    NPGUILib::Init();
    EXPECT_EQ(NPGUILabel::sTemplates.List().size(), 1u);
    NPGUILib::ShutDown();
    EXPECT_TRUE(NPGUILabel::sTemplates.List().empty());
}

} // namespace NPGUILibTestCases
