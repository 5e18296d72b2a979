// The login page on the shipped layout and language table: which login buttons it offers, the
// retry countdowns of locked slots, the guest button's pushed look and its run, and the debug
// account panel.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../../../TPlatform/tests/BridgeSettle.h"
#include "../../tests/ShippedContentFixture.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "HostBundleInfo.h"
#include "HostURLRegistry.h"
#include "NPCSSocketService.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEditBox.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIToggle.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "SplashGUIImpl.h"
#include "SplashUIComp.h"
#include "TestSupport.h"
#include "WorldLoader.h"

namespace SplashGUIImplTestCases {

namespace {

using HalvornGame::GameConfig;
using HalvornGame::SplashGUIImpl;

// Brings up the GUI library, its managers and the config tables for each test and builds the login
// page on top. Tests press buttons by sending events straight to a control and read the result
// from the controls, the GameConfig and the world loader.
class SplashGUIImplTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        // The paths and the language are static settings shared by the whole process, so they are
        // kept here and restored in TearDown.
        mTemplates = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        mLanguage = NPConfig::mGlobalLang;
        // Set before the library and the config tables start up, which happens just below. The
        // language matters to the tests, as they compare whole texts such as "Retry in 7 s".
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mGlobalLang = 0; // English
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        // No messaging app is installed unless a test registers one.
        setenv("HALVORN_URL_REGISTRY", mRegistry.Path().c_str(), 1);
        // The game knows the Ostrell app by the app id of the shipped bundle.
        host::SetBundleDirectory(contenttest::SourceAssets());
        // The flag has to be settled before Build, because a page takes over the debug button's
        // state when it is built.
        GameConfig::OfferDebugLogin(false);
        // Only a pointer to the game the base fixture holds: TearDown clears it and deletes
        // nothing through it.
        HalvornGame::Game::self = mGame.get();
        page = Build();
    }
    void TearDown() override {
        // A login button's press makes the game-server connection: it goes with the test.
        HalvornGame::NPCSSocketService::DestroyInstance();
        HalvornGame::Game::self = nullptr;
        GameConfig::OfferDebugLogin(false);
        unsetenv("HALVORN_URL_REGISTRY");
        host::SetBundleDirectory("");
        // Taken down in the reverse order of SetUp: tables, panels and GUI manager first, then the
        // library they were created on.
        HalvornGame::ConfigCenter::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        NPConfig::mGUITemplatePath = mTemplates;
        NPConfig::mGUILanguagePath = mLanguagePath;
        NPConfig::mGlobalLang = mLanguage;
        ShippedContentFixture::TearDown();
        // A login button's press awaits the platform's answer: given up with no entity to hear it.
        bridgetest::Settle();
    }

    // The page as the page table builds it, from the shipped layout.
    static SplashGUIImpl* Build() {
        // Any panel 2 from before is deleted first, so the next call has to make a new one. This
        // leaves older pointers to the page dangling, which is why callers assign the result to
        // page at once.
        HalvornGame::PanelCenter::self->DelPanel(2);
        auto* built = NPDynamicCast<SplashGUIImpl>(HalvornGame::PanelCenter::self->GetPanel(2, true));
        // EXPECT and not ASSERT, since a gtest ASSERT can only be used in a function that returns
        // void. Callers may get null and check for it where they rely on the page.
        EXPECT_NE(built, nullptr);
        return built;
    }
    NPGUIControl* Control(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Raise(const char* name, NPGUIEventType type) {
        NPGUIControl* control = Control(name);
        // This ends the helper only; the test that called it goes on.
        ASSERT_NE(control, nullptr);
        NPGUIEventArgs args(control);
        // The event goes to the control itself, with no pointer position to look up. A test can
        // therefore press a button that is not on offer, such as both Zimo buttons one after the
        // other.
        control->HandleEvent(type, args);
    }
    bool Visible(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetVisible();
    }
    bool Enabled(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetEnable();
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(Control(name));
        // The marker keeps a control that is missing or no label apart from a label whose text is
        // empty.
        return label != nullptr ? NPStringUtil::UnicodeToUTF8(label->GetText()) : std::string("<none>");
    }

    testsupport::FileSandbox files{false};
    testsupport::TempDir mRegistry;
    // The page under test, not owned here. It has to be set again whenever a test calls Build or
    // takes the page from an owner.
    SplashGUIImpl* page = nullptr;

private:
    std::string mTemplates;
    std::string mLanguagePath;
    uint16_t mLanguage = 0;
};

TEST_F(SplashGUIImplTest, TheLayoutHoldsEveryBoundControlAndTheDebugButtonNeedsTheFlag) {
    for (const char* name :
         {"OstrellLogin_Btn", "ZimoLogin_Btn",    "ZimoLogin_Btn2", "Debug_Btn",     "Config_Btn",
          "Guest_Btn",        "Version_Lab",      "LoginPanel",     "pic_man",       "pic_RightG",
          "pic_LeftG",        "Guest_Tog",        "pan_iOS",        "pan_Android",   "ZimoWaitLabel2",
          "ZimoWaitLabel",    "OstrellWaitLabel", "pan_PCLogin",    "text_password", "text_account",
          "btn_pcLogin",      "btn_pccancel"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    struct Case {
        bool offered;
        bool debugShown;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        GameConfig::OfferDebugLogin(c.offered);
        // The page is built again for each case, because a changed flag does not have to reach a
        // page that already exists.
        page = Build();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Visible("Debug_Btn"), c.debugShown) << c.offered;
        EXPECT_TRUE(Visible("pan_iOS"));
        EXPECT_FALSE(Visible("pan_Android"));
        // The buttons wait for the login flow to offer them.
        EXPECT_FALSE(Visible("LoginPanel"));
        EXPECT_FALSE(Visible("pan_PCLogin"));
    }
}

TEST_F(SplashGUIImplTest, TheOfferedButtonsFollowTheOstrellAppAndTheVersionIsShown) {
    // Without the Ostrell app only the second Zimo button is offered. With it, the Ostrell button
    // and the first Zimo button take its place.
    page->ShowLoginPanel();
    EXPECT_TRUE(Visible("LoginPanel"));
    EXPECT_FALSE(Visible("OstrellLogin_Btn"));
    EXPECT_FALSE(Visible("ZimoLogin_Btn"));
    EXPECT_TRUE(Visible("ZimoLogin_Btn2"));
    EXPECT_EQ(Text("Version_Lab"), GameConfig::self->GetVersionCode());
    EXPECT_FALSE(GameConfig::self->GetVersionCode().empty());

    // Registers the app's scheme for the rest of the test. Listen returns the schemes it got, so
    // the check makes sure the app really counts as installed.
    host::URLListener ostrellApp;
    ASSERT_EQ(ostrellApp.Listen({"ostrell"}), std::vector<std::string>{"ostrell"});
    // The same page is shown again without a rebuild, so the app must be looked up on each showing
    // and not just once when the page is built.
    page->ShowLoginPanel();
    EXPECT_TRUE(Visible("OstrellLogin_Btn"));
    EXPECT_TRUE(Visible("ZimoLogin_Btn"));
    EXPECT_FALSE(Visible("ZimoLogin_Btn2"));
    // The panel fades out over its ten frames.
    page->HideLoginPanel();
    // Twelve frames of a thirtieth of a second, two more than the fade needs, so the check does
    // not hang on its very last frame.
    for (int frame = 0; frame < 12; ++frame) {
        NPGUIDesktop::sInstance->Update(1.0f / 30.0f);
    }
    EXPECT_FALSE(Visible("LoginPanel"));
}

TEST_F(SplashGUIImplTest, ALockedSlotCountsDownUnderTheButtonOffered) {
    struct Case {
        bool ostrellInstalled;
        int32_t slot;
        float seconds;
        const char* button;     // disabled while locked
        const char* countdown;  // shown while locked
        // For the Zimo slot this is the label under the Zimo button that is not offered; for the
        // Ostrell slot it is a label of the other slot.
        const char* quietLabel; // stays hidden
        std::string text;
    };
    const std::vector<Case> cases = {
        {false, SplashGUIImpl::kSlotZimo, 7.9f, "ZimoLogin_Btn2", "ZimoWaitLabel2", "ZimoWaitLabel",
         "Retry in 7 s"},
        {true, SplashGUIImpl::kSlotZimo, 18.0f, "ZimoLogin_Btn", "ZimoWaitLabel", "ZimoWaitLabel2",
         "Retry in 18 s"},
        {true, SplashGUIImpl::kSlotOstrell, 0.4f, "OstrellLogin_Btn", "OstrellWaitLabel", "ZimoWaitLabel",
         "Retry in 0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        // Declared inside the loop, so a registration belongs to one case. The first case runs
        // with no app, the other two each register it anew.
        host::URLListener ostrellApp;
        if (c.ostrellInstalled) {
            ASSERT_FALSE(ostrellApp.Listen({"ostrell"}).empty());
        }
        // A new page per case, so no lock or text of the case before is left on it.
        page = Build();
        page->ShowLoginPanel();
        // Locking and counting down are separate calls: this one switches the button, the next one
        // writes the seconds. Unlocking below has to enable the button and hide the label again.
        page->EnableLoginButton(c.slot, false);
        page->UpdateWaitTime(c.slot, c.seconds);
        EXPECT_FALSE(Enabled(c.button));
        EXPECT_TRUE(Visible(c.countdown));
        EXPECT_FALSE(Visible(c.quietLabel));
        EXPECT_EQ(Text(c.countdown), c.text);
        // The other slot's buttons still take taps.
        EXPECT_TRUE(Enabled(c.slot == SplashGUIImpl::kSlotZimo ? "OstrellLogin_Btn" : "ZimoLogin_Btn"));
        page->EnableLoginButton(c.slot, true);
        EXPECT_TRUE(Enabled(c.button));
        EXPECT_FALSE(Visible(c.countdown));
    }
}

TEST_F(SplashGUIImplTest, TheCountdownShowsWholeSecondsOfAnyWait) {
    struct Case {
        float seconds;
        std::string text;
    };
    // The fraction is cut off, not rounded: 7.9 gives 7 and -0.5 gives 0. Converting a float
    // outside the int range, or NaN, is undefined in C++, so such values need handling before the
    // conversion: 1.0e12 ends at the largest int, 2147483647, and NaN at 0.
    const std::vector<Case> cases = {
        {7.9f, "Retry in 7 s"},
        {-0.5f, "Retry in 0 s"},
        {30.0f, "Retry in 30 s"},
        // A server may ask for any wait: the text stays an int's.
        {1.0e12f, "Retry in 2147483647 s"},
        {std::numeric_limits<float>::quiet_NaN(), "Retry in 0 s"},
    };
    for (const Case& c : cases) {
        // Both Zimo labels get the text, whichever button is offered, so it is right for either.
        // No lock or shown panel is needed for that.
        page->UpdateWaitTime(SplashGUIImpl::kSlotZimo, c.seconds);
        EXPECT_EQ(Text("ZimoWaitLabel"), c.text) << c.seconds;
        EXPECT_EQ(Text("ZimoWaitLabel2"), c.text) << c.seconds;
    }
    // Slots other than the two write nothing.
    page->UpdateWaitTime(2, 5.0f);
    // The values 2 and -1 lie just outside the two slots. The Ostrell label is still empty because
    // this test wrote to the Zimo slot only.
    page->UpdateWaitTime(-1, 5.0f);
    EXPECT_EQ(Text("OstrellWaitLabel"), "");
}

TEST_F(SplashGUIImplTest, TheLoginButtonsReachTheOwnersLogins) {
    Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity("Splash", "Splash", true);
    ASSERT_NE(entity, nullptr);
    auto* owner = entity->GetComponent<HalvornGame::SplashUIComp>(Zudad::kFamilyGUI);
    ASSERT_NE(owner, nullptr);
    // The page is taken from its owner this time, as the clicks are meant to end in the owner's
    // logins.
    page = NPDynamicCast<SplashGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* button;
        HalvornGame::GameVersion version;
        HalvornGame::LoadType world; // requested by the click
    };
    const std::vector<Case> cases = {
        {"OstrellLogin_Btn", HalvornGame::GameVersionOstrell, HalvornGame::LOAD_NONE},
        {"ZimoLogin_Btn", HalvornGame::GameVersionZimo, HalvornGame::LOAD_NONE},
        {"ZimoLogin_Btn2", HalvornGame::GameVersionZimo, HalvornGame::LOAD_NONE},
        // The debug login plays offline from the menu world.
        {"Debug_Btn", HalvornGame::GameVersionDebug, HalvornGame::LOAD_MAIN_MENU},
    };
    for (const Case& c : cases) {
        // Both results are reset to something known before each click. No case expects the guest
        // version, so a version that matches can only come from the click, and LOAD_NONE
        // afterwards means that the click asked for no world.
        GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionGuest);
        mGame->GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
        Raise(c.button, NPGUIEventType::MouseClick);
        EXPECT_EQ(GameConfig::self->GetGameVersion(), c.version) << c.button;
        EXPECT_EQ(mGame->GetWorldLoader()->GetRequestedType(), c.world) << c.button;
    }
    // The entity goes while the managers are still there; TearDown destroys them later.
    Zudad::EntityManager::self->RemoveEntity(entity, true);
    Zudad::EntityManager::self->RemoveDeadEntities();
}

TEST_F(SplashGUIImplTest, TheGuestToggleIsPushedOnlyWhileTheGuestButtonIsHeld) {
    auto* toggle = NPDynamicCast<NPGUIToggle>(Control("Guest_Tog"));
    ASSERT_NE(toggle, nullptr);
    Raise("Guest_Btn", NPGUIEventType::MouseDown);
    EXPECT_TRUE(toggle->GetPushed());
    Raise("Guest_Btn", NPGUIEventType::MouseRise);
    EXPECT_FALSE(toggle->GetPushed());
    // Pressing another button must leave the toggle alone, so the pushed look depends on which
    // control was pressed and not on the event type alone.
    Raise("Config_Btn", NPGUIEventType::MouseDown);
    EXPECT_FALSE(toggle->GetPushed());
}

TEST_F(SplashGUIImplTest, TheGuestButtonPlaysAnOfflineRunWithTheFirstRole) {
    // Starts from another version, so that the guest version below is the work of the click.
    GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    Raise("Guest_Btn", NPGUIEventType::MouseClick);
    EXPECT_EQ(GameConfig::self->GetGameVersion(), HalvornGame::GameVersionGuest);
    const HalvornGame::PlayerData& player = HalvornGame::ProfileManager::self->GetPlayerData();
    EXPECT_EQ(player.GetCurrentRoleType(), 1);
    const HalvornGame::RoleData role = player.GetCurrentRoleData();
    EXPECT_EQ(role.state, 1u);
    EXPECT_EQ(role.level, 1u);
    EXPECT_EQ(role.previousLevel, 1u);
    EXPECT_EQ(role.expiry, 0u);
    // Unlike the Ostrell and Zimo buttons, which request no world on the click, this one asks for
    // the game world at once. The role above must be in place by then.
    EXPECT_EQ(mGame->GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_GAME);
}

TEST_F(SplashGUIImplTest, TheDebugAccountPanelIsFilledAndSavesWhatIsTyped) {
    GameConfig::self->SetAccount("old-account");
    GameConfig::self->SetPassword("old-secret");
    page->ShowPCLogin(true);
    EXPECT_TRUE(Visible("pan_PCLogin"));
    // Both pointers stay good through cancel and reopening, because the panel is hidden and shown
    // on the same page and not built again.
    auto* account = NPDynamicCast<NPGUIEditBox>(Control("text_account"));
    auto* password = NPDynamicCast<NPGUIEditBox>(Control("text_password"));
    ASSERT_NE(account, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(account->GetTextA(), "old-account");
    EXPECT_EQ(password->GetTextA(), "old-secret");

    // Cancel keeps what was saved.
    account->SetTextA("dropped");
    Raise("btn_pccancel", NPGUIEventType::MouseClick);
    EXPECT_FALSE(Visible("pan_PCLogin"));
    EXPECT_EQ(GameConfig::self->GetAccount(), "old-account");

    page->ShowPCLogin(true);
    // Replaces whatever the reopened panel filled in, so the saved values can only be the typed
    // ones.
    account->SetTextA("dev-7");
    password->SetTextA("s3cret");
    Raise("btn_pcLogin", NPGUIEventType::MouseClick);
    EXPECT_FALSE(Visible("pan_PCLogin"));
    EXPECT_EQ(GameConfig::self->GetAccount(), "dev-7");
    EXPECT_EQ(GameConfig::self->GetPassword(), "s3cret");
    // A second GameConfig has none of the values set above in memory. Loading the account through
    // it shows that the login button stored the data and did not merely change GameConfig::self.
    GameConfig reread;
    ASSERT_TRUE(reread.LoadAccountInfo());
    EXPECT_EQ(reread.GetAccount(), "dev-7");
    EXPECT_EQ(reread.GetPassword(), "s3cret");
}

} // namespace

} // namespace SplashGUIImplTestCases
