// The main menu's root: which pages it builds for the login and the tutorial, how it switches its
// states and overlay pages, its page queue, the start of a run and the server's kick-off. The pages
// are small recording components under the real template names; pages the fixture's templates
// lack stand for the pages the content has no class for yet.

#include "MainMenuGUIComp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "NetworkOpManager.h"
#include "NuboPlatformDef.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "TestSupport.h"
#include "TutorialOffer.h"
#include "WorldLoader.h"

namespace MainMenuGUICompTestCases {

namespace {

using HalvornGame::MainMenuGUIComp;
using HalvornGame::MainMenuState;
using HalvornGame::MenuDirectShowData;
using HalvornGame::MenuDirectShowState;
using Calls = std::vector<std::string>;

// What the page entities were sent, as "<template> <id> <payload>": the payload "null", or the
// 32-bit value it points to.
Calls& PageCalls() {
    static Calls calls;
    return calls;
}

// GUI events the top bar heard (it answers the run's acceptance).
std::vector<int32_t>& TopBarHeard() {
    static std::vector<int32_t> heard;
    return heard;
}

class MenuPageProbe : public Zudad::GUIComponent {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new MenuPageProbe(); }
    void OnEvent(Zudad::Event* event) override {
        const std::string page = GetEntity() != nullptr ? GetEntity()->GetTemplateName() : "-";
        if (event->mCategory == HalvornGame::EVENT_CATEGORY_MENU && page == "BaseFrame") {
            TopBarHeard().push_back(event->mId);
        }
        if (event->mCategory != HalvornGame::EVENT_CATEGORY_ENTITY || event->mId < 40 || event->mId > 42) {
            return;
        }
        const std::string payload = event->mData != nullptr
                                        ? std::to_string(*static_cast<const int32_t*>(event->mData))
                                        : std::string("null");
        PageCalls().push_back(page + " " + std::to_string(event->mId) + " " + payload);
    }
};
const Zudad::RTTI MenuPageProbe::TYPE("MenuPageProbe", &Zudad::GUIComponent::TYPE);

// The root and a few pages of each kind; every other page of the menu has no template.
constexpr const char* kMenuTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "MainMenu", "Component": {"ClassName": "MainMenuGUIComp"}},
    {"TemplateName": "Hall", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "BaseFrame", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "PurchaseMenu", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "PVPRank", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "WorldBattle", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "FuncDebug", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "TutorialStart", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "MileStone", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "OptionUI", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "LoginReward", "Component": {"ClassName": "MenuPageProbe"}},
    {"TemplateName": "WeekRank", "Component": {"ClassName": "MenuPageProbe"}}
]}}})";

// A value the requests carry, to follow the data pointer to the page.
int32_t gMenuData = 77;

class MainMenuGUICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(HalvornGame::TutorialOffer::kEnvironmentSwitch);
        HalvornGame::TutorialOffer::ResetLaunch();
        PageCalls().clear();
        TopBarHeard().clear();
        HalvornGame::GameConfig::Create();
        HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        HalvornGame::ProfileManager::Create();
        HalvornGame::LocalSaveHelper::Create();
        HalvornGame::LocalSaveHelper::self->SetTutorialDone(true);
        HalvornGame::PopupGUI::Create();
        HalvornGame::Game::self = &mGame;
        Zudad::EntityManager* entities = Zudad::EntityManager::self;
        entities->SetJsonMode(true);
        entities->AddComponentPrototype(new MainMenuGUIComp());
        entities->AddComponentPrototype(new MenuPageProbe());
        ASSERT_TRUE(entities->ReadTemplates(kMenuTemplates, std::char_traits<char>::length(kMenuTemplates), "test"));
    }
    void TearDown() override {
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        HalvornGame::ProfileManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
        HalvornGame::Game::self = nullptr;
        unsetenv(HalvornGame::TutorialOffer::kEnvironmentSwitch);
        HalvornGame::TutorialOffer::ResetLaunch();
    }

    // Builds the menu's root as the world loader does; its finalize creates the pages.
    MainMenuGUIComp* Build() {
        mRoot = Zudad::EntityManager::self->CreateEntity("MainMenu", "MainMenu", true);
        EXPECT_NE(mRoot, nullptr);
        return mRoot != nullptr ? mRoot->GetComponent<MainMenuGUIComp>(Zudad::kFamilyGUI) : nullptr;
    }
    // A GUI event through the GUI manager, as the pages post them.
    static void Gui(int32_t id, void* data = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_MENU, id, data);
        Zudad::GUIManager::self->OnEvent(&event);
    }
    static void Switch(MainMenuState state, void* data = nullptr) {
        HalvornGame::MainMenuStateData request{state, data};
        Gui(HalvornGame::EVENT_MENU_SWITCH_STATE, &request);
    }
    static void Push(MenuDirectShowState page) {
        MenuDirectShowData request{page, nullptr};
        Gui(HalvornGame::EVENT_MENU_PUSH_PAGE, &request);
    }
    static void Pop(MenuDirectShowState page) {
        MenuDirectShowData request{page, nullptr};
        Gui(HalvornGame::EVENT_MENU_POP_PAGE, &request);
    }
    // An entity event to the menu's root, as the entity manager hands it round.
    void Entity(int32_t id, void* data) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, id, data);
        mRoot->OnEvent(&event);
    }
    static Calls TakeCalls() {
        Calls calls;
        calls.swap(PageCalls());
        return calls;
    }
    static const std::vector<HalvornGame::MessageInfo>& Shown() {
        return HalvornGame::PopupGUI::self->GetShownMessages();
    }

    HalvornGame::Game mGame;
    Zudad::Entity* mRoot = nullptr;
};

// ---- The way back ----

// The way back closes every pushed page as its own close would (the hall hears each pop), and the
// hall becomes the state again; a menu without a hall (the debug start page) is left as it is.
TEST_F(MainMenuGUICompTest, TheWayBackClosesThePushedPagesAndShowsTheHall) {
    MainMenuGUIComp* menu = Build();
    ASSERT_NE(menu, nullptr);
    Switch(HalvornGame::MAIN_MENU_STATE_HALL);
    Switch(HalvornGame::MAIN_MENU_STATE_PURCHASE);
    Push(HalvornGame::MENU_DIRECT_OPTION);
    Push(HalvornGame::MENU_DIRECT_MILESTONE);
    TakeCalls();
    EXPECT_TRUE(MainMenuGUIComp::BackToHall());
    EXPECT_TRUE(menu->GetBackStack().empty());
    EXPECT_EQ(menu->GetCurState(), HalvornGame::MAIN_MENU_STATE_HALL);
    const Calls calls = TakeCalls();
    for (const char* expected : {"MileStone 41 null", "OptionUI 41 null", "PurchaseMenu 41 null", "Hall 40 null"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
    }
    // Nothing over the hall: the way back changes nothing.
    EXPECT_TRUE(MainMenuGUIComp::BackToHall());
    EXPECT_TRUE(TakeCalls().empty());
    mRoot = nullptr;
    Zudad::EntityManager::self->RemoveAllEntity(true);
    Zudad::EntityManager::self->Update(0.0f);

    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
    MainMenuGUIComp* debug = Build();
    ASSERT_NE(debug, nullptr);
    Switch(HalvornGame::MAIN_MENU_STATE_FUNC_DEBUG);
    TakeCalls();
    EXPECT_FALSE(MainMenuGUIComp::BackToHall());
    EXPECT_EQ(debug->GetCurState(), HalvornGame::MAIN_MENU_STATE_FUNC_DEBUG);
    EXPECT_TRUE(TakeCalls().empty());
}

// The match the player is on the way into (its kind, its arena, its challenge) lives on the match
// pages, the preparation page and the hall that passes the player on to the preparation page; every
// other way out ends it, so that a plain run started afterwards is no match.
TEST_F(MainMenuGUICompTest, LeavingTheWayIntoAMatchEndsTheMatch) {
    using HalvornGame::MAIN_MENU_STATE_HALL;
    using HalvornGame::MAIN_MENU_STATE_LBS_RANK;
    using HalvornGame::MAIN_MENU_STATE_PURCHASE;
    using HalvornGame::MAIN_MENU_STATE_PVP_MODE;
    using HalvornGame::MAIN_MENU_STATE_PVP_RANK;
    using HalvornGame::MAIN_MENU_STATE_WORLD_BATTLE;
    int32_t follows = MainMenuGUIComp::kHallNextPageFollows;
    int32_t plain = 0;
    const struct {
        const char* what;
        std::vector<MainMenuState> before;
        uint32_t kind;
        MainMenuState to;
        int32_t* data;
        bool kept;
    } cases[] = {
        {"the arena's home", {MAIN_MENU_STATE_WORLD_BATTLE}, 2, MAIN_MENU_STATE_HALL, nullptr, false},
        {"the hall with a plain payload",
         {MAIN_MENU_STATE_WORLD_BATTLE},
         2,
         MAIN_MENU_STATE_HALL,
         &plain,
         false},
        {"the arena entered", {MAIN_MENU_STATE_WORLD_BATTLE}, 2, MAIN_MENU_STATE_HALL, &follows, true},
        {"the friend page's home", {MAIN_MENU_STATE_PVP_RANK}, 1, MAIN_MENU_STATE_HALL, nullptr, false},
        {"a challenge started", {MAIN_MENU_STATE_PVP_RANK}, 1, MAIN_MENU_STATE_HALL, &follows, true},
        {"the mode page's way to the arena",
         {MAIN_MENU_STATE_PVP_MODE},
         2,
         MAIN_MENU_STATE_WORLD_BATTLE,
         nullptr,
         true},
        {"the mode page's way to the friends",
         {MAIN_MENU_STATE_PVP_MODE},
         1,
         MAIN_MENU_STATE_PVP_RANK,
         nullptr,
         true},
        {"the mode page's home", {MAIN_MENU_STATE_PVP_MODE}, 2, MAIN_MENU_STATE_HALL, nullptr, false},
        {"the preparation page over the hall",
         {MAIN_MENU_STATE_HALL},
         2,
         MAIN_MENU_STATE_PURCHASE,
         nullptr,
         true},
        {"the preparation page's home",
         {MAIN_MENU_STATE_HALL, MAIN_MENU_STATE_PURCHASE},
         2,
         MAIN_MENU_STATE_HALL,
         nullptr,
         false},
        {"another page in its place",
         {MAIN_MENU_STATE_WORLD_BATTLE},
         2,
         MAIN_MENU_STATE_LBS_RANK,
         nullptr,
         false},
    };
    MainMenuGUIComp* menu = Build();
    ASSERT_NE(menu, nullptr);
    HalvornGame::ChanllengeData& match = HalvornGame::ProfileManager::self->GetGameData().match;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Switch(HalvornGame::MAIN_MENU_STATE_NONE);
        for (MainMenuState state : c.before) {
            Switch(state);
        }
        match.matchKind = c.kind;
        match.rewardId = 3;
        match.challengeId = 12;
        match.sideB.accountId = "rival";
        Switch(c.to, c.data);
        EXPECT_EQ(menu->GetCurState(), c.to);
        EXPECT_EQ(match.matchKind, c.kept ? c.kind : 0u);
        EXPECT_EQ(match.rewardId, c.kept ? 3u : 0u);
        EXPECT_EQ(match.challengeId, c.kept ? 12u : 0u);
        EXPECT_EQ(match.sideB.accountId, c.kept ? "rival" : "");
    }

    // Home and Escape take the same way back.
    Switch(HalvornGame::MAIN_MENU_STATE_NONE);
    Switch(MAIN_MENU_STATE_PVP_MODE);
    Switch(MAIN_MENU_STATE_WORLD_BATTLE);
    match.matchKind = 2;
    match.rewardId = 3;
    EXPECT_TRUE(MainMenuGUIComp::BackToHall());
    EXPECT_EQ(menu->GetCurState(), MAIN_MENU_STATE_HALL);
    EXPECT_EQ(match.matchKind, 0u);
    EXPECT_EQ(match.rewardId, 0u);
}

// ---- The pages of each menu ----

TEST_F(MainMenuGUICompTest, TheLoginKindAndTheTutorialChooseThePages) {
    using HalvornGame::GameVersion;
    const struct {
        GameVersion kind;
        bool tutorialDone;
        const char* setting; // HALVORN_TUTORIAL, null for unset
        bool menuBuiltBefore;
        std::vector<int32_t> states; // in state order
        bool topBar;
    } cases[] = {
        // The debug login has only its start page, whatever the tutorial.
        {HalvornGame::GameVersionDebug, true, nullptr, false, {10}, false},
        {HalvornGame::GameVersionDebug, false, nullptr, false, {10}, false},
        // Every other player: the hall and its pages once the tutorial is done, else its start page.
        {HalvornGame::GameVersionZimo, true, nullptr, false, {1, 2, 7, 9}, true},
        {HalvornGame::GameVersionOstrell, false, nullptr, false, {6}, false},
        {HalvornGame::GameVersionGuest, true, nullptr, false, {1, 2, 7, 9}, true},
        // The setting: "0" counts it as done; "1" offers it in the first menu of the launch only.
        {HalvornGame::GameVersionZimo, false, "0", false, {1, 2, 7, 9}, true},
        {HalvornGame::GameVersionZimo, true, "1", false, {6}, false},
        {HalvornGame::GameVersionZimo, true, "1", true, {1, 2, 7, 9}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " done " << c.tutorialDone << " setting "
                                        << (c.setting != nullptr ? c.setting : "-") << " built " << c.menuBuiltBefore);
        HalvornGame::GameConfig::self->SwitchGameVersion(c.kind);
        HalvornGame::LocalSaveHelper::self->SetTutorialDone(c.tutorialDone);
        if (c.setting != nullptr) {
            setenv(HalvornGame::TutorialOffer::kEnvironmentSwitch, c.setting, 1);
        } else {
            unsetenv(HalvornGame::TutorialOffer::kEnvironmentSwitch);
        }
        HalvornGame::TutorialOffer::ResetLaunch();
        if (c.menuBuiltBefore) {
            HalvornGame::TutorialOffer::NoteMenuBuilt();
        }
        testsupport::LogCapture log;
        MainMenuGUIComp* menu = Build();
        ASSERT_NE(menu, nullptr);
        std::vector<int32_t> states;
        for (int32_t state = 1; state <= 10; ++state) {
            if (MainMenuGUIComp::HasStatePage(static_cast<MainMenuState>(state))) {
                states.push_back(state);
            }
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(menu->GetTopBarEntity() != 0, c.topBar);
        // The top bar is shown once, with the menu; nothing else is shown and no state is current.
        EXPECT_EQ(TakeCalls(), c.topBar ? Calls{"BaseFrame 40 null"} : Calls{});
        EXPECT_EQ(menu->GetCurState(), HalvornGame::MAIN_MENU_STATE_NONE);
        if (c.topBar) {
            for (int32_t page : {20, 10, 15, 16}) {
                EXPECT_TRUE(MainMenuGUIComp::HasDirectPage(static_cast<MenuDirectShowState>(page))) << page;
            }
            // The pages the content lacks are left out, named once in the log.
            EXPECT_FALSE(MainMenuGUIComp::HasDirectPage(HalvornGame::MENU_DIRECT_MAILBOX));
            EXPECT_FALSE(MainMenuGUIComp::HasStatePage(HalvornGame::MAIN_MENU_STATE_LBS_RANK));
            size_t missingLines = 0;
            for (const std::string& line : log.Lines()) {
                missingLines += line.find("MainMenuGUIComp: the content has no page templates") != std::string::npos;
            }
            EXPECT_EQ(missingLines, 1u);
            EXPECT_TRUE(log.Contains("MailBox")) << "the missing templates are named";
        } else {
            EXPECT_FALSE(MainMenuGUIComp::HasDirectPage(HalvornGame::MENU_DIRECT_MILESTONE));
        }
        const size_t pages = states.size() + (c.topBar ? 5u : 0u);
        EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), 1u + pages);

        // The world's end takes the pages with the root, and the menu is no longer live.
        Zudad::EntityManager::self->RemoveEntity(mRoot, true);
        Zudad::EntityManager::self->Update(0.0f);
        EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), 0u);
        EXPECT_FALSE(MainMenuGUIComp::HasStatePage(static_cast<MainMenuState>(c.states.front())));
        TakeCalls();
    }
}

// ---- States ----

TEST_F(MainMenuGUICompTest, StateSwitchesHideTheOldPageAndShowTheNewOne) {
    using HalvornGame::MAIN_MENU_STATE_NONE;
    const struct {
        const char* what;
        std::vector<MainMenuState> before;
        MainMenuState to;
        Calls calls;
        MainMenuState current;
    } cases[] = {
        {"first state", {}, MainMenuState(1), {"Hall 40 77"}, MainMenuState(1)},
        {"the preparation page opens over the hall", {MainMenuState(1)}, MainMenuState(2), {"PurchaseMenu 40 77"},
         MainMenuState(2)},
        {"back to the hall", {MainMenuState(1), MainMenuState(2)}, MainMenuState(1),
         {"PurchaseMenu 41 null", "Hall 40 77"}, MainMenuState(1)},
        {"a match page leaves both", {MainMenuState(1), MainMenuState(2)}, MainMenuState(7),
         {"PurchaseMenu 41 null", "Hall 41 null", "PVPRank 40 77"}, MainMenuState(7)},
        {"the world match too", {MainMenuState(1), MainMenuState(2)}, MainMenuState(9),
         {"PurchaseMenu 41 null", "Hall 41 null", "WorldBattle 40 77"}, MainMenuState(9)},
        {"the same state again", {MainMenuState(1)}, MainMenuState(1), {}, MainMenuState(1)},
        {"none hides and shows nothing", {MainMenuState(7)}, MAIN_MENU_STATE_NONE, {"PVPRank 41 null"},
         MAIN_MENU_STATE_NONE},
        // Without a page the state still becomes current.
        {"an unbound state", {MainMenuState(1)}, MainMenuState(10), {"Hall 41 null"}, MainMenuState(10)},
        {"from an unbound state", {MainMenuState(5)}, MainMenuState(1), {"Hall 40 77"}, MainMenuState(1)},
    };
    MainMenuGUIComp* menu = Build();
    ASSERT_NE(menu, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Switch(MAIN_MENU_STATE_NONE);
        for (MainMenuState state : c.before) {
            Switch(state);
        }
        TakeCalls();
        Switch(c.to, &gMenuData);
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(menu->GetCurState(), c.current);
    }
}

TEST_F(MainMenuGUICompTest, RequestsWithoutPayloadOrBeforeThePagesExistAreIgnored) {
    MainMenuGUIComp* menu = Build();
    ASSERT_NE(menu, nullptr);
    TakeCalls();
    Switch(MainMenuState(1));
    TakeCalls();
    for (int32_t id : {44, 45, 46, 47, 80, 81}) {
        Gui(id, nullptr);
        EXPECT_EQ(TakeCalls(), Calls{}) << id;
    }
    EXPECT_EQ(menu->GetCurState(), MainMenuState(1));
    EXPECT_TRUE(menu->GetBackStack().empty());
    EXPECT_TRUE(MainMenuGUIComp::m_QueuetShowStateVec.empty());

    // Once the pages are gone, nothing is asked of them any more.
    menu->ReleaseEntities();
    Switch(MainMenuState(2));
    MainMenuGUIComp::ShowLoginReward();
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(menu->GetCurState(), MainMenuState(1));
    EXPECT_TRUE(MainMenuGUIComp::m_QueuetShowStateVec.empty());
}

// ---- Overlay pages ----

TEST_F(MainMenuGUICompTest, TheBackStackReShowsWhatAnOverlayCovered) {
    const auto milestone = HalvornGame::MENU_DIRECT_MILESTONE;
    const auto option = HalvornGame::MENU_DIRECT_OPTION;
    MainMenuGUIComp* menu = Build();
    ASSERT_NE(menu, nullptr);
    Switch(MainMenuState(1));
    TakeCalls();

    // The same page twice in a row is stored once.
    Push(milestone);
    Push(milestone);
    EXPECT_EQ(TakeCalls(), (Calls{"BaseFrame 42 -1", "MileStone 40 null", "BaseFrame 42 -1", "MileStone 40 null"}));
    Push(option);
    TakeCalls();
    EXPECT_EQ(menu->GetBackStack(), (std::deque<MenuDirectShowState>{option, milestone}));

    // Popping the top re-shows the one under it; the last re-shows the state as a re-show (-1).
    Pop(option);
    EXPECT_EQ(TakeCalls(), (Calls{"OptionUI 41 null", "MileStone 40 null"}));
    Pop(milestone);
    EXPECT_EQ(TakeCalls(), (Calls{"MileStone 41 null", "Hall 40 -1"}));
    EXPECT_TRUE(menu->GetBackStack().empty());

    // Over the preparation page the hall under it comes back first.
    Switch(MainMenuState(2));
    Push(milestone);
    TakeCalls();
    Pop(milestone);
    EXPECT_EQ(TakeCalls(), (Calls{"MileStone 41 null", "Hall 40 -1", "PurchaseMenu 40 -1"}));

    // A page without an entity neither shows nor touches the stack; a pop removes the top whatever
    // it names.
    Push(HalvornGame::MENU_DIRECT_MAILBOX);
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_TRUE(menu->GetBackStack().empty());
    Push(option);
    Pop(milestone);
    EXPECT_TRUE(menu->GetBackStack().empty());
    TakeCalls();

    // Shown directly: no stack, no top bar, the data pointer to the page.
    MenuDirectShowData direct{HalvornGame::MENU_DIRECT_LOGIN_REWARD, &gMenuData};
    Gui(HalvornGame::EVENT_MENU_SHOW_PAGE, &direct);
    Gui(HalvornGame::EVENT_MENU_HIDE_PAGE, &direct);
    EXPECT_EQ(TakeCalls(), (Calls{"LoginReward 40 77", "LoginReward 41 77"}));
    EXPECT_TRUE(menu->GetBackStack().empty());
}

// ---- The queue ----

TEST_F(MainMenuGUICompTest, QueuedPagesShowOneAtATimeInOrder) {
    const auto reward = HalvornGame::MENU_DIRECT_LOGIN_REWARD;
    const auto week = HalvornGame::MENU_DIRECT_WEEK_RANK;
    ASSERT_NE(Build(), nullptr);
    // The hall queues its pages, and they show over it.
    Switch(HalvornGame::MAIN_MENU_STATE_HALL);
    TakeCalls();
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), HalvornGame::MENU_DIRECT_NONE);

    MainMenuGUIComp::ShowLoginReward();
    MainMenuGUIComp::ShowWeekRank();
    EXPECT_EQ(TakeCalls(), Calls{"LoginReward 40 null"});
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), reward);

    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), (Calls{"LoginReward 41 null", "WeekRank 40 null"}));
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), week);
    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), Calls{"WeekRank 41 null"});
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), HalvornGame::MENU_DIRECT_NONE);
    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), Calls{});

    // A queued page the menu has no entity for could never end its turn: it is dropped at once and
    // the pages after it still come.
    MainMenuGUIComp::ShowQueueUI(HalvornGame::MENU_DIRECT_BROADCAST);
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), HalvornGame::MENU_DIRECT_NONE);
    MainMenuGUIComp::ShowLoginReward();
    MainMenuGUIComp::ShowQueueUI(HalvornGame::MENU_DIRECT_BROADCAST);
    MainMenuGUIComp::ShowWeekRank();
    EXPECT_EQ(TakeCalls(), Calls{"LoginReward 40 null"});
    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), (Calls{"LoginReward 41 null", "WeekRank 40 null"}));
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), week);

    // The queue dies with the menu.
    Zudad::EntityManager::self->RemoveEntity(mRoot, true);
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), HalvornGame::MENU_DIRECT_NONE);
}

// Queued pages are shown over the hall only: one queued on another page waits for the hall, one on
// screen when the hall is left goes with it and comes back with the hall, and a page waiting its
// turn is not queued again.
TEST_F(MainMenuGUICompTest, QueuedPagesWaitForTheHallAndAreQueuedOnce) {
    const auto reward = HalvornGame::MENU_DIRECT_LOGIN_REWARD;
    ASSERT_NE(Build(), nullptr);
    Switch(HalvornGame::MAIN_MENU_STATE_PVP_MODE);
    TakeCalls();
    MainMenuGUIComp::ShowLoginReward();
    EXPECT_EQ(TakeCalls(), Calls{}) << "not over the match page";
    Switch(HalvornGame::MAIN_MENU_STATE_HALL);
    const Calls hall = TakeCalls();
    EXPECT_EQ(hall.back(), "LoginReward 40 null");
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), reward);

    MainMenuGUIComp::ShowLoginReward();
    MainMenuGUIComp::ShowWeekRank();
    MainMenuGUIComp::ShowWeekRank();
    EXPECT_EQ(TakeCalls(), Calls{});
    // Leaving the hall takes the page on screen away; it keeps its turn.
    Switch(HalvornGame::MAIN_MENU_STATE_PVP_MODE);
    const Calls left = TakeCalls();
    EXPECT_EQ(left.front(), "LoginReward 41 null");
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), reward);
    Switch(HalvornGame::MAIN_MENU_STATE_HALL);
    EXPECT_EQ(TakeCalls().back(), "LoginReward 40 null");
    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), (Calls{"LoginReward 41 null", "WeekRank 40 null"}));
    MainMenuGUIComp::HideQueueUI();
    EXPECT_EQ(TakeCalls(), Calls{"WeekRank 41 null"}) << "the weekly page came once";
    EXPECT_EQ(MainMenuGUIComp::CurMenuShowState(), HalvornGame::MENU_DIRECT_NONE);
}

// ---- The run's start ----

TEST_F(MainMenuGUICompTest, TheStartButtonStartsARunOfflineAtOnceAndOnlineAfterTheReply) {
    using HalvornGame::ProfileManager;
    ASSERT_NE(Build(), nullptr);
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
    Gui(HalvornGame::EVENT_MENU_TRY_START_RUN);
    EXPECT_TRUE(ProfileManager::self->IsInGame());
    EXPECT_EQ(mGame.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_GAME);
    EXPECT_FALSE(HalvornGame::PopupGUI::IsNetworkWaitingShown());

    mGame.GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    Gui(HalvornGame::EVENT_MENU_TRY_START_RUN);
    EXPECT_TRUE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(mGame.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_NONE);
}

TEST_F(MainMenuGUICompTest, TheStartReplyGoesOnOrTellsWhyNot) {
    using HalvornGame::ProfileManager;
    ASSERT_NE(Build(), nullptr);
    constexpr uint64_t kTrialPet = 31;
    const struct {
        int32_t code;
        size_t accepted; // 9/53 heard by the top bar
        size_t messages;
        bool petExpired;
    } cases[] = {
        // -2 and -4: the profile's own expiry message (the role and the pet in use); no mount is
        // in use here, so -3, like any other refusal, tells the refusal's own text.
        {0, 1, 0, false},  {1, 0, 1, false},  {-2, 0, 1, false}, {-3, 0, 1, false},
        {-4, 0, 1, true},  {-1, 0, 1, false}, {10001, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        HalvornGame::PetData pet;
        pet.petId = kTrialPet;
        pet.state = 1;
        ProfileManager::self->GetPlayerData().GetPets() = {pet};
        ProfileManager::self->GetPlayerData().SetCurrentPetId(kTrialPet);
        TopBarHeard().clear();
        const size_t before = Shown().size();
        HalvornGame::PopupGUI::ShowNetworkWaiting(true);
        HalvornGame::NetEventData reply;
        reply.result = c.code;
        Entity(HalvornGame::EVENT_REPLY_START_NEW_GAME, &reply);
        EXPECT_FALSE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
        EXPECT_EQ(std::count(TopBarHeard().begin(), TopBarHeard().end(), HalvornGame::EVENT_MENU_RUN_ACCEPTED),
                  static_cast<long>(c.accepted));
        EXPECT_EQ(Shown().size() - before, c.messages);
        if (c.code == 1) {
            // Not enough wings: confirm opens the currency page on its wings tab.
            EXPECT_EQ(Shown().back().userData, 2);
            EXPECT_EQ(Shown().back().secondButton, HalvornGame::kButtonCancel);
            HalvornGame::PopupGUI::self->PressButton(1);
        }
        // The expired trial pet is taken away.
        EXPECT_EQ(ProfileManager::self->GetPlayerData().GetPetByID(kTrialPet) == nullptr, c.petExpired);
        EXPECT_EQ(mGame.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_NONE) << "no run starts here";
    }
}

// ---- The server's kick-off and share failures ----

TEST_F(MainMenuGUICompTest, AKickOffHoldsTheGameUntilConfirmedThenLogsOut) {
    using HalvornGame::ProfileManager;
    ASSERT_NE(Build(), nullptr);
    HalvornGame::PopupGUI::ShowNetworkWaiting(false);
    HalvornGame::NetEventData kicked;
    kicked.result = -16;
    kicked.message = "signed in elsewhere";
    Entity(HalvornGame::EVENT_KICKED_OFF, &kicked);
    EXPECT_TRUE(mGame.IsPaused());
    EXPECT_FALSE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
    const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), HalvornGame::NetworkOpManager::GetKickOffTipMsg(-16, "signed in elsewhere"));
    EXPECT_EQ(box->secondButton, HalvornGame::kButtonNone);
    EXPECT_FALSE(ProfileManager::self->IsLoggedOut());
    EXPECT_EQ(mGame.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_NONE);

    // The menu may be gone by the time the player answers.
    Zudad::EntityManager::self->RemoveEntity(mRoot, true);
    Zudad::EntityManager::self->Update(0.0f);
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(0));
    EXPECT_FALSE(mGame.IsPaused());
    EXPECT_TRUE(ProfileManager::self->IsLoggedOut());
    EXPECT_EQ(mGame.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_LOGIN);
}

TEST_F(MainMenuGUICompTest, AFailedShareShowsItsOwnTextOnlyWhenThereIsOne) {
    ASSERT_NE(Build(), nullptr);
    const struct {
        int32_t flag;
        const char* desc;
        const char* shown; // null: no box
    } cases[] = {
        {9999, "the app is busy", "the app is busy"},
        {9999, "", nullptr},
        // The player left the app: the share model has no text for it.
        {1001, "ignored", nullptr},
    };
    for (const auto& c : cases) {
        const size_t before = Shown().size();
        ShareRet share;
        share.flag = c.flag;
        share.desc = c.desc;
        Entity(HalvornGame::EVENT_SHARE_FAILED, &share);
        ASSERT_EQ(Shown().size() - before, c.shown != nullptr ? 1u : 0u) << c.flag << " " << c.desc;
        if (c.shown != nullptr) {
            EXPECT_EQ(Shown().back().GetText(), c.shown);
        }
    }
}

} // namespace

} // namespace MainMenuGUICompTestCases
