// The run's pages: the page manager's table, the running display's reactions to run events, the
// pause page's retry and the revive offer, on the shipped templates and layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "AIManager.h"
#include "AudioManager.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameControllerGUIComp.h"
#include "GameControllerGUIImpl.h"
#include "MainSceneGUIMgrAIComp.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "SceneMenuGUIComp.h"
#include "SceneMenuGUIImpl.h"
#include "ScoreData.h"

namespace RunPagesTestCases {

namespace {

using HalvornGame::GameData;
using HalvornGame::MainSceneGUIMgrAIComp;
using HalvornGame::SceneMenuGUIComp;
using HalvornGame::SceneMenuGUIImpl;

// Records every event the AI components are handed: "category/id", and the first i32 of the
// payload when there is one.
struct Posted {
    std::string event;
    bool hasPayload;
    int32_t value;
};
std::vector<Posted> gPosted;

class ProbeAIComp : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        const int32_t value = event->mData != nullptr ? *static_cast<const int32_t*>(event->mData) : 0;
        gPosted.push_back({std::to_string(event->mCategory) + "/" + std::to_string(event->mId),
                           event->mData != nullptr, value});
    }
};

std::vector<std::string> PostedIds() {
    std::vector<std::string> ids;
    for (const Posted& posted : gPosted) {
        ids.push_back(posted.event);
    }
    return ids;
}

class RunPagesTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        Zudad::AIManager::Create();
        HalvornGame::PanelCenter::Create();
        probe = std::make_unique<Zudad::Entity>(9000, "probe", nullptr);
        probe->AddComponent(new ProbeAIComp());
        probe->Load();
        gPosted.clear();
    }
    void TearDown() override {
        if (manager != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(manager, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        probe.reset();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }

    GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }
    HalvornGame::PlayerData& Player() { return HalvornGame::ProfileManager::self->GetPlayerData(); }

    // The run's page manager, with its page entities created.
    MainSceneGUIMgrAIComp* StartManager() {
        manager = Zudad::EntityManager::self->CreateEntity("MainSceneGUIMgr", "MainSceneGUIMgr", true);
        EXPECT_NE(manager, nullptr);
        return manager != nullptr ? manager->GetComponent<MainSceneGUIMgrAIComp>(Zudad::kFamilyAI) : nullptr;
    }
    bool Shown(MainSceneGUIMgrAIComp* mgr, int32_t type) {
        Zudad::Entity* entity = mgr->GetSceneGUI(type);
        auto* owner = entity != nullptr
                          ? entity->GetComponent<HalvornGame::GameGUIComponent>(Zudad::kFamilyGUI)
                          : nullptr;
        return owner != nullptr && owner->GetPage() != nullptr && owner->GetPage()->GetVisible();
    }
    static void SendTo(Zudad::Entity* entity, int32_t category, int32_t id, void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        entity->OnEvent(&event);
    }
    static void SendToComponent(Zudad::Component* component, int32_t category, int32_t id,
                                void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        component->OnEvent(&event);
    }
    SceneMenuGUIComp* Display(MainSceneGUIMgrAIComp* mgr) {
        return mgr->GetSceneGUI(HalvornGame::MAIN_SCENE_GUI_SCENE_MENU)
            ->GetComponent<SceneMenuGUIComp>(Zudad::kFamilyGUI);
    }

    std::unique_ptr<Zudad::Entity> probe;
    Zudad::Entity* manager = nullptr;
};

TEST_F(RunPagesTest, TheTableHoldsThePagesOfTheRunKind) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    const std::vector<std::pair<int32_t, const char*>> offline = {
        {1, "SceneMenu"}, {2, "MainSceneControler"}, {3, "Profile"}, {4, "RankChangeUI"}, {9, "Share"}};
    for (const auto& [type, name] : offline) {
        ASSERT_NE(mgr->GetSceneGUI(type), nullptr) << type;
        EXPECT_EQ(mgr->GetSceneGUI(type)->GetTemplateName(), name);
    }
    // No match under way and no tutorial: neither their pages.
    for (int32_t type : {5, 6, 7}) {
        EXPECT_EQ(mgr->GetSceneGUI(type), nullptr) << type;
    }
    // The running display's entity is created first.
    EXPECT_LT(mgr->GetSceneGUI(1)->GetId(), mgr->GetSceneGUI(4)->GetId());
    EXPECT_LT(mgr->GetSceneGUI(4)->GetId(), mgr->GetSceneGUI(3)->GetId());
}

TEST_F(RunPagesTest, RequestsForPagesNotCreatedDoNothing) {
    Data().tutorialRun = true;
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    // A tutorial run shows its running display at once and has no pause page.
    EXPECT_TRUE(Shown(mgr, 1));
    EXPECT_EQ(mgr->GetSceneGUI(2), nullptr);
    int32_t pause = 2;
    SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE, &pause);
    SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE); // no payload
    SendTo(manager, 10, HalvornGame::EVENT_HIDE_RUN_PAGE);
    EXPECT_TRUE(Shown(mgr, 1));
    int32_t display = 1;
    SendTo(manager, 10, HalvornGame::EVENT_HIDE_RUN_PAGE, &display);
    EXPECT_FALSE(Shown(mgr, 1));
}

TEST_F(RunPagesTest, ResettingOutsideATutorialShowsOnlyTheRunningDisplay) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(Shown(mgr, 1)) << "hidden until the run proper begins";
    SendTo(manager, 10, HalvornGame::EVENT_RUN_MAIN_PART_STARTS);
    EXPECT_TRUE(Shown(mgr, 1));
    for (int32_t type : {2, 3}) {
        SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE, &type);
        EXPECT_TRUE(Shown(mgr, type)) << type;
    }
    SendTo(manager, 10, HalvornGame::EVENT_RESET_RUN_PAGES);
    EXPECT_TRUE(Shown(mgr, 1));
    for (int32_t type : {2, 3, 4, 9}) {
        EXPECT_FALSE(Shown(mgr, type)) << type;
    }
    // The run-in hides the display again.
    SendTo(mgr->GetSceneGUI(1), 10, HalvornGame::EVENT_RUN_IN_BEGINS);
    EXPECT_FALSE(Shown(mgr, 1));
}

TEST_F(RunPagesTest, ItemIconsFollowTheBag) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> bag;
        std::vector<int32_t> shown;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{3001, 2}}, {0}},
        // The start-rush item (3007) hides icon 0 even with 3001 owned.
        {{{3001, 1}, {3007, 1}}, {6}},
        {{{3002, 1}, {3003, 1}, {3004, 1}}, {1, 2, 3}},
    };
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    SceneMenuGUIComp* display = Display(mgr);
    SceneMenuGUIImpl* page = display->GetMenuPage();
    ASSERT_NE(page, nullptr);
    // Icons 4 and 5 are left as they are.
    page->ShowSpecialProp(4);
    for (const Case& c : cases) {
        for (uint32_t id = 3001; id <= 3007; ++id) {
            Player().SetItemCount(id, 0);
        }
        for (const auto& [id, count] : c.bag) {
            Player().SetItemCount(id, count);
        }
        display->SetupItemIconState();
        for (int32_t k : {0, 1, 2, 3, 6}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), k) != c.shown.end();
            EXPECT_EQ(page->IsItemIconShown(k), expected) << "icon " << k << ", case " << (&c - cases.data());
        }
        EXPECT_TRUE(page->IsItemIconShown(4));
    }
}

TEST_F(RunPagesTest, HurtReleasesBothButtonsSlideReleaseOnlyTheSlide) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    Zudad::Entity* entity = mgr->GetSceneGUI(1);
    SceneMenuGUIImpl* page = Display(mgr)->GetMenuPage();
    SendTo(entity, 10, 336);
    SendTo(entity, 10, 337);
    ASSERT_TRUE(page->IsJumpPressed() && page->IsSlidePressed());
    SendTo(entity, 10, 339);
    EXPECT_TRUE(page->IsJumpPressed());
    EXPECT_FALSE(page->IsSlidePressed());
    SendTo(entity, 10, 337);
    SendTo(entity, 10, 340);
    EXPECT_FALSE(page->IsJumpPressed());
    EXPECT_FALSE(page->IsSlidePressed());
}

TEST_F(RunPagesTest, TheDisplayShowsTheRunAndStoresItsDistance) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    SceneMenuGUIComp* display = Display(mgr);
    SceneMenuGUIImpl* page = display->GetMenuPage();
    // The shipped layout holds the controls the page binds.
    for (const char* name :
         {"DistanceLabel", "ScoreLabel", "StarLabel", "PauseButton", "RebornAccept", "FeverBar"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    uint32_t metres = 42;
    SendToComponent(display, 9, HalvornGame::EVENT_MENU_DISTANCE, &metres);
    SendToComponent(display, 9, HalvornGame::EVENT_MENU_DISTANCE); // no payload: nothing
    EXPECT_EQ(Data().distance, 42u);
    EXPECT_EQ(page->GetDistance(), 42u);
    Data().curScore = 1234;
    SendTo(mgr->GetSceneGUI(1), 10, 155);
    SendTo(mgr->GetSceneGUI(1), 10, 155);
    EXPECT_EQ(page->GetScore(), 1234u);
    EXPECT_EQ(page->GetStarCount(), 2u);
    // A change of stage shows the speed-up mark for a moment.
    SendTo(mgr->GetSceneGUI(1), 10, HalvornGame::EVENT_STAGE_CHANGED);
    EXPECT_TRUE(page->IsSpeedUpShown());
    page->UpdateSelf(2.0f);
    EXPECT_TRUE(page->IsSpeedUpShown());
    page->UpdateSelf(0.6f);
    EXPECT_FALSE(page->IsSpeedUpShown());
    // Game over coming: the pause button is off; a retried run starts from zero.
    SendTo(mgr->GetSceneGUI(1), 10, HalvornGame::EVENT_GAME_OVER_SOUND);
    EXPECT_FALSE(page->IsPauseEnabled());
    SendTo(mgr->GetSceneGUI(1), 10, HalvornGame::EVENT_RUN_RETRIED);
    EXPECT_EQ(page->GetDistance(), 0u);
    EXPECT_EQ(page->GetScore(), 0u);
    EXPECT_EQ(page->GetStarCount(), 0u);
    EXPECT_TRUE(page->IsPauseEnabled());
}

TEST_F(RunPagesTest, ThePauseKeyPausesOnlyWhileTheDisplayIsUp) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(SceneMenuGUIComp::OnPauseKey()) << "the run-in: nothing to pause yet";
    SendTo(manager, 10, HalvornGame::EVENT_RUN_MAIN_PART_STARTS);
    gPosted.clear();
    EXPECT_TRUE(SceneMenuGUIComp::OnPauseKey());
    EXPECT_EQ(PostedIds(), std::vector<std::string>{"5/85"});
}

TEST_F(RunPagesTest, RetryRestartsInPlaceOfflineAndLeavesTheRunOnline) {
    struct Case {
        HalvornGame::GameVersion version;
        std::vector<std::string> posted;
        size_t lifeRecords;
    };
    const std::vector<Case> cases = {
        {HalvornGame::GameVersionGuest, {"5/88"}, 0},
        {HalvornGame::GameVersionDebug, {"5/88"}, 0},
        {HalvornGame::GameVersionZimo, {"10/94", "5/90"}, 1},
    };
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    auto* pause = mgr->GetSceneGUI(2)->GetComponent<HalvornGame::GameControllerGUIComp>(Zudad::kFamilyGUI);
    for (const Case& c : cases) {
        HalvornGame::GameConfig::self->SwitchGameVersion(c.version);
        Data().lifeRecords.clear();
        gPosted.clear();
        pause->RetryGame();
        EXPECT_EQ(PostedIds(), c.posted) << c.version;
        EXPECT_EQ(Data().lifeRecords.size(), c.lifeRecords) << c.version;
    }
    // Online the quit carries the main-menu destination.
    ASSERT_EQ(gPosted.size(), 2u);
    EXPECT_TRUE(gPosted[1].hasPayload);
    EXPECT_EQ(gPosted[1].value, HalvornGame::QUIT_MENU_MAIN_MENU);
    // Quit leaves for the hall: no payload.
    gPosted.clear();
    pause->QuitGame();
    ASSERT_EQ(PostedIds(), (std::vector<std::string>{"10/94", "5/90"}));
    EXPECT_FALSE(gPosted[1].hasPayload);
}

TEST_F(RunPagesTest, ThePauseCountDownResumesTheRun) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    int32_t pauseType = 2;
    SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE, &pauseType);
    auto* pause = mgr->GetSceneGUI(2)->GetComponent<HalvornGame::GameControllerGUIComp>(Zudad::kFamilyGUI);
    auto* page = NPDynamicCast<HalvornGame::GameControllerGUIImpl>(pause->GetPage());
    ASSERT_NE(page, nullptr);
    gPosted.clear();
    page->ReqResume();
    // The count-down is its label's show animation, of about three seconds.
    for (int i = 0; i < 50; ++i) {
        page->Update(0.05f);
    }
    EXPECT_TRUE(gPosted.empty()) << "still counting";
    EXPECT_TRUE(page->GetVisible());
    for (int i = 0; i < 12; ++i) {
        page->Update(0.05f);
    }
    EXPECT_EQ(PostedIds(), std::vector<std::string>{"5/86"});
    EXPECT_FALSE(page->GetVisible());
}

TEST_F(RunPagesTest, TheReviveOfferPaysDeclinesOrTimesOut) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    SceneMenuGUIComp* display = Display(mgr);
    SceneMenuGUIImpl* page = display->GetMenuPage();
    PkgCS::ReviveConfig revive{};
    revive.count = 2;
    revive.consumes[0].value1 = 1;
    revive.consumes[1].value1 = 2;
    Player().SetReviveConfig(revive);
    struct Case {
        const char* what;
        uint32_t crystals;
        uint32_t reviveCount;
        uint32_t spent;
        int outcome; // 0 accept, 1 decline, 2 wait
        const char* posted;
        uint32_t reviveCountAfter;
        uint32_t spentAfter;
        const char* held; // what the offer shows as the crystals held
    };
    const Case cases[] = {
        {"first revive, enough", 1, 0, 0, 0, "5/384", 1, 1, "1"},
        // The second costs 2, and the first one's crystal is still owed: 3 needed.
        {"second revive, short", 2, 1, 1, 0, "5/386", 1, 1, "1"},
        {"second revive, enough", 3, 1, 1, 0, "5/384", 2, 3, "2"},
        {"declined", 9, 0, 0, 1, "5/385", 0, 0, "9"},
        {"timed out", 9, 0, 0, 2, "5/385", 0, 0, "9"},
        // A balance already below what is owed shows none, not a wrapped count.
        {"owing more than held", 1, 1, 2, 0, "5/386", 1, 2, "0"},
    };
    auto label = [&](const char* name) { return static_cast<NPGUILabel*>(page->RecChildByName(name)); };
    ASSERT_NE(label("RebornHeldLabel"), nullptr);
    for (const Case& c : cases) {
        Player().SetCrystal(c.crystals);
        Data().reviveCount = c.reviveCount;
        Data().reviveCrystals = c.spent;
        SendToComponent(display, 9, HalvornGame::EVENT_MENU_REVIVE_OFFER);
        ASSERT_TRUE(page->IsRebornShown()) << c.what;
        EXPECT_EQ(page->GetRebornCost(), c.reviveCount == 0 ? 1u : 2u) << c.what;
        EXPECT_EQ(label("RebornCostLabel")->GetTextA(), std::to_string(page->GetRebornCost())) << c.what;
        EXPECT_EQ(label("RebornHeldLabel")->GetTextA(), c.held) << c.what;
        gPosted.clear();
        if (c.outcome == 0) {
            page->AcceptReborn();
        } else if (c.outcome == 1) {
            page->DeclineReborn();
        } else {
            page->UpdateSelf(SceneMenuGUIImpl::kRebornTimeout - 0.5f);
            EXPECT_TRUE(gPosted.empty()) << c.what;
            page->UpdateSelf(0.5f);
        }
        EXPECT_EQ(PostedIds(), std::vector<std::string>{c.posted}) << c.what;
        EXPECT_FALSE(page->IsRebornShown()) << c.what;
        EXPECT_EQ(Data().reviveCount, c.reviveCountAfter) << c.what;
        EXPECT_EQ(Data().reviveCrystals, c.spentAfter) << c.what;
        // An answered offer takes no second answer.
        gPosted.clear();
        page->DeclineReborn();
        EXPECT_TRUE(gPosted.empty()) << c.what;
    }
}

// A star group's pop-up shows what it paid: nothing for nothing, and a multiplier only when one
// applied.
TEST_F(RunPagesTest, StarGroupPopUpsShowOnlyWhatWasWon) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    SceneMenuGUIImpl* page = Display(mgr)->GetMenuPage();
    auto* effect = static_cast<NPGUILabel*>(page->RecChildByName("EffectLabel"));
    ASSERT_NE(effect, nullptr);
    struct Case {
        uint32_t chain;
        uint32_t score;
        float factor;
        const char* shown; // nullptr: no pop-up
    };
    const Case cases[] = {
        {0, 0, 0.0f, nullptr}, {0, 0, 3.0f, nullptr},   {0, 20, 1.0f, "+20"},
        {0, 20, 1.5f, "+20"},  {0, 20, 2.5f, "+20 *2"}, {3, 0, 0.0f, "Combo x3"},
    };
    for (const Case& c : cases) {
        SendTo(mgr->GetSceneGUI(1), 10, HalvornGame::EVENT_RUN_RETRIED);
        page->UpdateSelf(0.01f);
        Data().starGroupChain = c.chain;
        HalvornGame::ScoreData paid;
        paid.score = c.score;
        paid.factor = c.factor;
        SendTo(mgr->GetSceneGUI(1), 10, 119, &paid);
        page->UpdateSelf(0.01f);
        if (c.shown == nullptr) {
            EXPECT_FALSE(effect->GetVisible()) << c.score << " " << effect->GetTextA();
        } else {
            EXPECT_TRUE(effect->GetVisible()) << c.shown;
            EXPECT_EQ(effect->GetTextA(), c.shown);
        }
    }
}

TEST_F(RunPagesTest, TheBlackHoleMarkLeavesWithItsLevel) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    SceneMenuGUIImpl* page = Display(mgr)->GetMenuPage();
    SendTo(mgr->GetSceneGUI(1), 10, 413);
    EXPECT_TRUE(page->IsBlackHoleShown());
    EXPECT_TRUE(page->RecChildByName("BlackHoleMark")->GetVisible());
    SendTo(mgr->GetSceneGUI(1), 10, 414);
    EXPECT_FALSE(page->IsBlackHoleShown());
    EXPECT_FALSE(page->RecChildByName("BlackHoleMark")->GetVisible());
}

} // namespace

} // namespace RunPagesTestCases
