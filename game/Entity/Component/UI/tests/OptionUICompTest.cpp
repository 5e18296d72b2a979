// The options page and its owner on the shipped layout and texts, online against the loopback
// game-server peer: the controls taken from the settings at every show, the jump side and its
// save on close, a way out that saves nothing, the receive-wings switch with its confirmation, the
// change sent and the answer applied, the friend platform's text, the tutorial's one start and the
// logout.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../../../Game/Net/tests/NetOpSession.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "MenuPagesFixture.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIPicture.h"
#include "NPGUISwitch.h"
#include "NPGUIToggle.h"
#include "NetworkOpManager.h"
#include "OptionGUIImpl.h"
#include "OptionUIComp.h"
#include "PanelCenter.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "ReportInfo.h"
#include "TPlatformUtil.h"
#include "TimerManager.h"
#include "WorldLoader.h"

namespace OptionUICompTestCases {

namespace {

using HalvornGame::LocalSaveHelper;
using HalvornGame::NetEventData;
using HalvornGame::OptionGUIImpl;
using HalvornGame::OptionUIComp;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;
using HalvornGame::TPlatformUtil;
using netoptest::U32;

// The category-9 requests the GUI manager hands out, with the page a push or pop names.
std::vector<std::string>& MenuRequests() {
    static std::vector<std::string> requests;
    return requests;
}

class MenuRequestProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9) {
            std::string text = "9/" + std::to_string(event->mId);
            if ((event->mId == 80 || event->mId == 81) && event->mData != nullptr) {
                text += " " + std::to_string(
                                  static_cast<const HalvornGame::MenuDirectShowData*>(event->mData)->page);
            }
            MenuRequests().push_back(text);
        } else if (event->mCategory == 10 && event->mId == 143) {
            MenuRequests().push_back("10/143");
        }
    }
    Zudad::Component* Clone() const override { return new MenuRequestProbe(); }
};

// The page's world, made before the session: the configuration, the GUI with the shipped layout,
// templates and texts, the page table and the local options.
class OptionWorld {
public:
    OptionWorld() : gui(tables.Files()) {
        tables.Files().Bundle().Write(OptionGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(OptionGUIImpl::kLayoutFile));
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        Zudad::Singleton<HalvornGame::TimerManager>::Create();
        LocalSaveHelper::Create();
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
    }
    ~OptionWorld() {
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<HalvornGame::TimerManager>::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }
    OptionWorld(const OptionWorld&) = delete;
    OptionWorld& operator=(const OptionWorld&) = delete;

    gametables::TableSandbox tables;

private:
    menupagestest::ShippedGUISettings gui;
    int32_t mPlatform = 0;
};

class OptionTest : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        world = std::make_unique<OptionWorld>();
        NetOpSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        mGame = std::make_unique<HalvornGame::Game>();
        HalvornGame::Game::self = mGame.get();
        auto* listener = new Zudad::Entity(9000, "listener", nullptr);
        listener->AddComponent(new MenuRequestProbe());
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(listener));
        auto* entity = new Zudad::Entity(9001, "OptionUI", nullptr);
        owner = new OptionUIComp();
        entity->AddComponent(owner);
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        page = NPDynamicCast<OptionGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        MenuRequests().clear();
    }
    void TearDown() override {
        // The entities go with the session, while the page table still exists.
        NetOpSession::TearDown();
        HalvornGame::Game::self = nullptr;
        mGame.reset();
        world.reset();
    }

    void Show() {
        Send(41);
        Send(40);
    }
    void Send(int32_t id, void* payload = nullptr) {
        Zudad::Event event(10, id, payload);
        owner->OnEvent(&event);
    }
    template <class Control> Control* Named(const char* name) const {
        auto* control = NPDynamicCast<Control>(page->RecChildByName(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A tap as the touch processor delivers it: the click, then the control's own reaction.
    void Tap(const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        ASSERT_NE(control, nullptr) << name;
        NPGUIMouseEventArgs args(control, NPVector2(0, 0), NPVector2(0, 0));
        control->OnMouseClick(args);
    }
    NPGUISwitch* Friends() const { return Named<NPGUISwitch>("Switch_Friends"); }
    // The player's own entries in both friend lists, receiving wings or not.
    void OwnEntries(bool receiving) {
        for (int32_t type : {0, 1}) {
            RankData entry;
            entry.openId = "tester";
            entry.statusFlags[0] = receiving;
            Profile().GetRankModel().GetPageRank(type).entries.push_back(entry);
        }
    }
    bool OwnFlag(int32_t type) { return Profile().GetPlayerRankData(type)->statusFlags[0]; }
    std::string OptionFile() const {
        return world->tables.Files().Home().Read(std::string("Library/Caches/") +
                                                 LocalSaveHelper::OPTION_INFO_FILENAME);
    }
    HalvornGame::LoadType Requested() const { return mGame->GetWorldLoader()->GetRequestedType(); }
    // The answer to a receive-wings change, as the network layer raises it.
    void Answer(int32_t result) {
        NetEventData reply;
        reply.result = result;
        Send(OptionUIComp::kEventSwitchReceiveSwing, &reply);
    }

    std::unique_ptr<OptionWorld> world;
    std::unique_ptr<HalvornGame::Game> mGame;
    OptionUIComp* owner = nullptr;
    OptionGUIImpl* page = nullptr;
};

TEST_F(OptionTest, EachShowTakesTheSettingsWhereTheyLive) {
    HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
    struct Case {
        const char* name;
        bool effects, jumpLeft, touchAreas, ownEntry, receiving, report;
    };
    const Case cases[] = {
        {"defaults, before the friend ranking", true, false, true, false, false, false},
        {"everything turned the other way", false, true, false, true, true, true},
        {"an own entry that refuses wings", true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.UseVisualEffect(c.effects);
        config.SetJumpAreaLeft(c.jumpLeft);
        config.SetOperationAreaShown(c.touchAreas);
        for (int32_t type : {0, 1}) {
            Profile().GetRankModel().GetPageRank(type).entries.clear();
        }
        if (c.ownEntry) {
            OwnEntries(c.receiving);
        }
        auto& report = Profile().GetPlayerData().GetReportInfo().elements;
        report.clear();
        if (c.report) {
            report.emplace_back();
        }
        Show();
        EXPECT_EQ(Named<NPGUISwitch>("Switch_LowDevice")->GetTurnon(), !c.effects);
        EXPECT_EQ(Named<NPGUIToggle>("Toggle_TG_Slide")->GetPushed(), c.jumpLeft);
        EXPECT_EQ(Named<NPGUISwitch>("Switch_Operating")->GetTurnon(), c.touchAreas);
        EXPECT_EQ(Friends()->GetTurnon(), c.ownEntry && c.receiving);
        EXPECT_EQ(Named<NPGUIButton>("Btn_Daily")->GetEnable(), c.report);
        EXPECT_EQ(Named<NPGUIPicture>("Pic_New")->GetVisible(), c.report);
        // Setting the switches changed no setting and sent nothing.
        EXPECT_EQ(config.IsVisualEffect(), c.effects);
        EXPECT_EQ(config.GetJumpAreaChoice(), c.jumpLeft);
        EXPECT_EQ(config.IsOperationAreaShown(), c.touchAreas);
        EXPECT_EQ(CountOf(130), 0u);
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
        EXPECT_TRUE(page->IsReady());
    }
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), 0u) << "showing saves nothing";
}

TEST_F(OptionTest, SwitchesChangeTheirSettingsAtOnceAndSaveNothing) {
    HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
    config.UseVisualEffect(true);
    config.SetOperationAreaShown(true);
    Show();
    Named<NPGUISwitch>("Switch_LowDevice")->SetTurnon(true, true);
    EXPECT_FALSE(config.IsVisualEffect());
    Named<NPGUISwitch>("Switch_Operating")->SetTurnon(false, true);
    EXPECT_FALSE(config.IsOperationAreaShown());
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), 0u);
    EXPECT_TRUE(OptionFile().empty());
}

TEST_F(OptionTest, TheSlideToggleStoresTheSideItFlipsToAndCloseWritesIt) {
    HalvornGame::GameConfig::self->SetJumpAreaLeft(false);
    Show();
    Tap("Toggle_TG_Slide");
    EXPECT_TRUE(Named<NPGUIToggle>("Toggle_TG_Slide")->GetPushed());
    EXPECT_TRUE(HalvornGame::GameConfig::self->GetJumpAreaChoice()) << "the side the toggle flipped to";
    EXPECT_TRUE(OptionFile().empty()) << "nothing saved before the close";

    Tap("Btn_Close");
    EXPECT_EQ(MenuRequests(), std::vector<std::string>{"9/81 10"});
    // The file: the version 8, then tutorial done, music, sound effects, the slide option.
    const std::string file = OptionFile();
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file.substr(0, 4), std::string("\x08\x00\x00\x00", 4));
    EXPECT_EQ(file[7], '\x01');

    // Back again: the second flip stores the other side.
    Show();
    Tap("Toggle_TG_Slide");
    EXPECT_FALSE(HalvornGame::GameConfig::self->GetJumpAreaChoice());
    Tap("Btn_Close");
    EXPECT_EQ(OptionFile()[7], '\x00');
}

TEST_F(OptionTest, LeavingForTheFeedbackHidesThePageAndSavesNothing) {
    Show();
    Tap("Toggle_TG_Slide");
    Tap("Btn_FeedBack");
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(MenuRequests(), std::vector<std::string>{"9/80 12"});
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(world->tables.Files().Home().Path() + "/Library/Caches/" +
                                         LocalSaveHelper::OPTION_INFO_FILENAME));
}

TEST_F(OptionTest, ThePageButtonsPushTheirPagesAndTheReportButtonAsksForTheReport) {
    Show();
    for (const char* name : {"Btn_DataFlow", "Btn_About", "Btn_QA", "Btn_Daily"}) {
        Tap(name);
    }
    EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"9/80 11", "9/80 13", "9/80 14", "10/143"}));
}

TEST_F(OptionTest, TurningReceivingOffAsksFirstAndOnlyTheFirstButtonSendsIt) {
    OwnEntries(true);
    peer.SetNoReply(130);
    Show();
    ASSERT_TRUE(Friends()->GetTurnon());

    // The box comes with the switch back on; its second button leaves everything as it was.
    Friends()->SetTurnon(false, true);
    EXPECT_TRUE(Friends()->GetTurnon());
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->type, HalvornGame::kMessageHeart);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->firstButton, 5);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->secondButton, HalvornGame::kButtonCancel);
    ExpectNothingSent([] { PopupGUI::self->PressButton(1); });
    EXPECT_TRUE(Friends()->GetTurnon());
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());

    // The first button sends mark 0 (refuse wings) with value 1 and turns the switch off.
    Friends()->SetTurnon(false, true);
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return CountOf(130) == 1; }));
    EXPECT_EQ(LastBodyHex(130), U32(1) + U32(0) + U32(1));
    EXPECT_FALSE(Friends()->GetTurnon());
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr) << "no second box";

    // Turning it on again asks for nothing and sends value 0.
    Friends()->SetTurnon(true, true);
    ASSERT_TRUE(RunUntil([&] { return CountOf(130) == 2; }));
    EXPECT_EQ(LastBodyHex(130), U32(1) + U32(0) + U32(0));
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), 0u) << "the server keeps this one";
}

TEST_F(OptionTest, AnAnswerStoresTheSwitchAsItIsNowAndARefusalNothing) {
    OwnEntries(true);
    peer.SetNoReply(130);
    Show();
    Friends()->SetTurnon(false, true);
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return CountOf(130) == 1; }));

    // A refusal: its text, and the entries keep their flag while the switch keeps its place.
    Answer(3);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->GetText(), PopupGUI::GetErrorDesc(3));
    PopupGUI::self->PressButton(0);
    EXPECT_TRUE(OwnFlag(0));
    EXPECT_FALSE(Friends()->GetTurnon());

    // Success, but the player has turned the switch on again meanwhile: on is what holds.
    Friends()->SetTurnon(true, true);
    Answer(0);
    EXPECT_TRUE(OwnFlag(0));
    EXPECT_TRUE(OwnFlag(1));
    // And with the switch off, off.
    Friends()->SetTurnon(false, true);
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    Answer(0);
    EXPECT_FALSE(OwnFlag(0));
    EXPECT_FALSE(OwnFlag(1));
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);

    // A show takes the stored flag again.
    Show();
    EXPECT_FALSE(Friends()->GetTurnon());
}

TEST_F(OptionTest, WithoutAnOwnRankEntryNothingIsSentAndNoOverlayShows) {
    Show();
    ASSERT_FALSE(Friends()->GetTurnon());
    ExpectNothingSent([&] { Friends()->SetTurnon(true, true); });
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    ExpectNothingSent([&] {
        Friends()->SetTurnon(false, true);
        PopupGUI::self->PressButton(0);
    });
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    // A stray answer finds no entry to change and breaks nothing.
    Answer(0);
    EXPECT_EQ(Profile().GetPlayerRankData(0), nullptr);
}

TEST_F(OptionTest, TheFriendPlatformTextFollowsTheLoginPlatform) {
    const struct {
        int32_t platform;
        const char* text;
    } cases[] = {
        {TPlatformUtil::kPlatformZimo, "Zimo friends"},
        {TPlatformUtil::kPlatformOstrell, "Ostrell friends"},
        {TPlatformUtil::kPlatformNone, "Ostrell friends"}, // the debug login
    };
    for (const auto& c : cases) {
        TPlatformUtil::GetIns()->mLoginPlatform = c.platform;
        Show();
        EXPECT_EQ(Named<NPGUILabel>("lab_FriendType")->GetTextA(), c.text) << "platform " << c.platform;
    }
}

TEST_F(OptionTest, TheTutorialStartsOnce) {
    Show();
    Tap("Btn_Tutorial");
    EXPECT_FALSE(Named<NPGUIButton>("Btn_Tutorial")->GetEnable());
    EXPECT_TRUE(Profile().IsInTutorial());
    EXPECT_EQ(Requested(), HalvornGame::LOAD_GAME);

    // A second press neither starts it again nor asks for a world.
    mGame->GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
    Profile().SetInTutorial(false);
    Tap("Btn_Tutorial");
    EXPECT_FALSE(Profile().IsInTutorial());
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
}

TEST_F(OptionTest, LogoutForgetsTheAccountGoesBackToLoginAndSaves) {
    OwnEntries(true);
    TPlatformUtil::GetIns()->mLoginPlatform = TPlatformUtil::kPlatformZimo;
    Show();
    Tap("Btn_Logout");
    EXPECT_TRUE(Profile().IsLoggedOut());
    EXPECT_TRUE(Profile().GetAccountId().empty());
    EXPECT_EQ(TPlatformUtil::GetIns()->GetLoginPlatform(), TPlatformUtil::kPlatformNone);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_LOGIN);
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), 1u);
    EXPECT_FALSE(OptionFile().empty());
}

} // namespace

} // namespace OptionUICompTestCases
