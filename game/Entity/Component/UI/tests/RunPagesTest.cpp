// The run's pages: the page manager's table, the pause key, the pause page's retry and its count
// down, on the shipped templates and layouts (the running display has its own tests).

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
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "SceneMenuGUIComp.h"
#include "SceneMenuGUIImpl.h"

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
// Filled by the probe component and shared by all tests, so a test clears it right before the step
// whose events it wants to see.
std::vector<Posted> gPosted;

class ProbeAIComp : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        // Any payload is read as an int32, so a posted event that carries one must point to at
        // least four readable bytes. Without a payload the value is 0, and hasPayload tells that
        // apart from a real 0.
        const int32_t value = event->mData != nullptr ? *static_cast<const int32_t*>(event->mData) : 0;
        gPosted.push_back({std::to_string(event->mCategory) + "/" + std::to_string(event->mId),
                           event->mData != nullptr, value});
    }
};

// Keeps the order of arrival, so a comparison checks the sequence of events as well as their
// number.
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
        // The GUI library and the managers come up before any entity is made, and TearDown takes
        // them down in the opposite order.
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        Zudad::AIManager::Create();
        HalvornGame::PanelCenter::Create();
        // The fixture owns this entity and not the entity manager, which is why TearDown has to
        // free it itself.
        probe = std::make_unique<Zudad::Entity>(9000, "probe", nullptr);
        probe->AddComponent(new ProbeAIComp());
        probe->Load();
        // Cleared after loading, so a test starts with an empty record.
        gPosted.clear();
    }
    void TearDown() override {
        // Stays null in a test that never called StartManager. Otherwise the manager is marked for
        // removal and then really dropped while the panel center and the GUI still exist for its
        // pages.
        if (manager != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(manager, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        // The probe is an AI component's entity, so it goes before the AI manager does.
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
        // ASSERT cannot be used in a function that returns a value; a failure is recorded here and
        // null returned, which the callers then assert on.
        EXPECT_NE(manager, nullptr);
        return manager != nullptr ? manager->GetComponent<MainSceneGUIMgrAIComp>(Zudad::kFamilyAI) : nullptr;
    }
    bool Shown(MainSceneGUIMgrAIComp* mgr, int32_t type) {
        Zudad::Entity* entity = mgr->GetSceneGUI(type);
        // A missing entity, component or page reads as not shown, so asking about a page that was
        // not created is allowed.
        auto* owner = entity != nullptr
                          ? entity->GetComponent<HalvornGame::GameGUIComponent>(Zudad::kFamilyGUI)
                          : nullptr;
        return owner != nullptr && owner->GetPage() != nullptr && owner->GetPage()->GetVisible();
    }
    static void SendTo(Zudad::Entity* entity, int32_t category, int32_t id, void* payload = nullptr) {
        // The event lives on the stack, so it and its payload need to last for this call and no
        // longer. The entity hands it on to its components.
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
    // Ids grow in order of creation, so together with the check before it this fixes the order 1,
    // 4, 3, which is not the order of the type numbers.
    EXPECT_LT(mgr->GetSceneGUI(4)->GetId(), mgr->GetSceneGUI(3)->GetId());
}

TEST_F(RunPagesTest, RequestsForPagesNotCreatedDoNothing) {
    // Has to be set before StartManager, because the manager decides on creation which pages exist
    // and whether the display is shown.
    Data().tutorialRun = true;
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    // A tutorial run shows its running display at once and has no pause page.
    EXPECT_TRUE(Shown(mgr, 1));
    EXPECT_EQ(mgr->GetSceneGUI(2), nullptr);
    int32_t pause = 2;
    // Type 2 has no entity in this run, and the two requests after it name no page at all; none of
    // the three may disturb the display.
    SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE, &pause);
    SendTo(manager, 10, HalvornGame::EVENT_SHOW_RUN_PAGE); // no payload
    SendTo(manager, 10, HalvornGame::EVENT_HIDE_RUN_PAGE);
    EXPECT_TRUE(Shown(mgr, 1));
    int32_t display = 1;
    // The same hide request with a valid type does work, which shows that the manager was
    // listening all along.
    SendTo(manager, 10, HalvornGame::EVENT_HIDE_RUN_PAGE, &display);
    EXPECT_FALSE(Shown(mgr, 1));
}

TEST_F(RunPagesTest, ResettingOutsideATutorialShowsOnlyTheRunningDisplay) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(Shown(mgr, 1)) << "hidden until the run proper begins";
    SendTo(manager, 10, HalvornGame::EVENT_RUN_MAIN_PART_STARTS);
    EXPECT_TRUE(Shown(mgr, 1));
    // Opens the pause and profile pages so that the reset has something to hide; types 4 and 9
    // were not shown and must stay so.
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

TEST_F(RunPagesTest, ThePauseKeyPausesOnlyWhileTheDisplayIsUp) {
    MainSceneGUIMgrAIComp* mgr = StartManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(SceneMenuGUIComp::OnPauseKey()) << "the run-in: nothing to pause yet";
    SendTo(manager, 10, HalvornGame::EVENT_RUN_MAIN_PART_STARTS);
    // Leaves out whatever the start of the run posted, so that 5/85 is the key's own event.
    gPosted.clear();
    EXPECT_TRUE(SceneMenuGUIComp::OnPauseKey());
    EXPECT_EQ(PostedIds(), std::vector<std::string>{"5/85"});
}

TEST_F(RunPagesTest, RetryRestartsInPlaceOfflineAndLeavesTheRunOnline) {
    struct Case {
        HalvornGame::GameVersion version;
        std::vector<std::string> posted;
        // How many life records a single retry is expected to add; the list is emptied before each
        // case.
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
        // The version changes after the pages were built, so the retry has to look it up at the
        // time of the call.
        HalvornGame::GameConfig::self->SwitchGameVersion(c.version);
        Data().lifeRecords.clear();
        gPosted.clear();
        // Offline a single 5/88 restarts the run in place. Online 10/94 goes out first and then
        // the quit 5/90, and one life record is kept.
        pause->RetryGame();
        EXPECT_EQ(PostedIds(), c.posted) << c.version;
        EXPECT_EQ(Data().lifeRecords.size(), c.lifeRecords) << c.version;
    }
    // Online the quit carries the main-menu destination.
    ASSERT_EQ(gPosted.size(), 2u);
    // The list still holds the events of the last case, so the online version has to stay at the
    // end of the table.
    EXPECT_TRUE(gPosted[1].hasPayload);
    EXPECT_EQ(gPosted[1].value, HalvornGame::QUIT_MENU_MAIN_MENU);
    // Quit leaves for the hall: no payload.
    gPosted.clear();
    pause->QuitGame();
    // ASSERT and not EXPECT, because the next line reads the second entry and would run past the
    // end of a shorter list.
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
    // Showing the page may have posted events of its own; after this the list holds what the
    // count-down causes.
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
    // The end of the count-down does two things, both checked here: it posts the resume event 5/86
    // and hides the page.
    EXPECT_EQ(PostedIds(), std::vector<std::string>{"5/86"});
    EXPECT_FALSE(page->GetVisible());
}

} // namespace

} // namespace RunPagesTestCases
