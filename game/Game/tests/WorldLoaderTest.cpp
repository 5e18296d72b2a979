#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIComponent.h"
#include "AIManager.h"
#include "AllocationCounter.h"
#include "ConfigCenter.h"
#include "EntityManager.h"
#include "Event.h"
#include "FpsModule.h"
#include "GLTestContext.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GUIUtils.h"
#include "Game.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "NP2DSLib.h"
#include "NPConfig.h"
#include "NPFontDraw.h"
#include "NPFontImpl.h"
#include "NPFontInfo.h"
#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"
#include "NPRender.h"
#include "NPStringUtil.h"
#include "OverlayDelegate.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResourceUpdateManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "SormBinLoader.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "TutorialOffer.h"
#include "World.h"
#include "WorldLoader.h"
#include "r3aAppPath.h"

namespace WorldLoaderTestCases {

namespace {

using HalvornGame::LoadType;
using HalvornGame::WorldLoader;

// Every event a world's root entity receives, as "<template> <category>/<id>", plus the payloads
// the main menu and the hall read.
struct Received {
    std::vector<std::string> events;
    std::vector<int32_t> menuStates;
    std::vector<int32_t> menuFlags;
    std::vector<int32_t> hallPages;
    std::vector<int32_t> purchaseTabs; // the exchange page's tab of each push of it (9/80)

    std::vector<std::string> With(const std::string& fragment) const {
        std::vector<std::string> out;
        for (const std::string& line : events) {
            if (line.find(fragment) != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

Received& Inbox() {
    static Received received;
    return received;
}

void Note(const Zudad::Component& component, const Zudad::Event& event) {
    const Zudad::Entity* entity = component.GetEntity();
    Inbox().events.push_back((entity != nullptr ? entity->GetTemplateName() : std::string("-")) + " " +
                             std::to_string(event.mCategory) + "/" + std::to_string(event.mId));
    if (event.mCategory == 9 && event.mId == 44 && event.mData != nullptr) {
        const auto* show = static_cast<const HalvornGame::MainMenuStateData*>(event.mData);
        Inbox().menuStates.push_back(show->state);
        if (show->data != nullptr) {
            Inbox().menuFlags.push_back(*static_cast<const int32_t*>(show->data));
        }
    }
    if (event.mCategory == 9 && event.mId == 80 && event.mData != nullptr) {
        const auto* push = static_cast<const HalvornGame::MenuDirectShowData*>(event.mData);
        if (push->page == HalvornGame::MENU_DIRECT_PURCHASE && push->data != nullptr) {
            Inbox().purchaseTabs.push_back(*static_cast<const int32_t*>(push->data));
        }
    }
    if (event.mCategory == 9 && event.mId == 68 && event.mData != nullptr) {
        Inbox().hallPages.push_back(*static_cast<const int32_t*>(event.mData));
    }
}

// Root components that record what reaches them through the AI and GUI managers and the entity.
template <class Base, const char* Name> class Probe : public Base {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new Probe(); }
    void OnEvent(Zudad::Event* event) override {
        Note(*this, *event);
        Base::OnEvent(event);
    }
};
template <class Base, const char* Name> const Zudad::RTTI Probe<Base, Name>::TYPE(Name, &Base::TYPE);

constexpr char kProbeAI[] = "ProbeAI";
constexpr char kProbeGUI[] = "ProbeGUI";
using ProbeAI = Probe<Zudad::AIComponent, kProbeAI>;
using ProbeGUI = Probe<Zudad::GUIComponent, kProbeGUI>;

// The shell's loading cover: it reaches full screen only when the test says so.
class FakeCover : public HalvornGame::OverlayDelegate {
public:
    void ShowLoading() override { ++shown; }
    void HideLoading() override { ++hidden; }
    bool IsFullScreen() override { return fullScreen; }
    void ShowNetLoading(const HalvornGame::Position&) override {}
    void HideNetLoading() override {}
    void ShowLoadFontView() override {}
    void HideLoadFontView() override {}
    void ShowWebView(const HalvornGame::WebViewInfo&) override {}
    void HideWebView() override {}

    int shown = 0;
    int hidden = 0;
    bool fullScreen = true;
};

constexpr const char* kTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "Logo", "Component": {"ClassName": "ProbeAI"}},
    {"TemplateName": "Splash", "Component": {"ClassName": "ProbeAI"}},
    {"TemplateName": "MainMenu", "Component": [{"ClassName": "ProbeAI"}, {"ClassName": "ProbeGUI"}]},
    {"TemplateName": "Game", "Component": {"ClassName": "ProbeAI"}},
    {"TemplateName": "Comic", "Component": {"ClassName": "ProbeAI"}}
]}}})";

constexpr float kDt = 1.0f / 60.0f;

// The managers a world switch touches, the worlds' root templates and a cover the test drives.
// A frame is the loader's update followed by the end-of-frame entity clean-up, as in the game.
class WorldLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Inbox() = Received();
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::Singleton<HalvornGame::World>::Create();
        entities()->SetJsonMode(true);
        entities()->AddComponentPrototype(new ProbeAI());
        entities()->AddComponentPrototype(new ProbeGUI());
        ASSERT_TRUE(
            entities()->ReadTemplates(kTemplates, std::char_traits<char>::length(kTemplates), "test"));
        HalvornGame::OverlayDelegate::Register(&mCover);
    }
    void TearDown() override {
        HalvornGame::OverlayDelegate::Register(nullptr);
        Zudad::Singleton<HalvornGame::World>::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
    }

    static Zudad::EntityManager* entities() { return Zudad::EntityManager::self; }
    static uint32_t resets() { return HalvornGame::World::self->GetResetCount(); }

    void Frame() {
        mLoader.Update(kDt);
        entities()->Update(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    // The templates of the live entities, in id order.
    static std::vector<std::string> Live() {
        std::vector<std::string> names;
        for (uint32_t id = 1; id < 64; ++id) {
            if (const Zudad::Entity* entity = entities()->GetEntity(id)) {
                names.push_back(entity->GetTemplateName());
            }
        }
        return names;
    }
    using Names = std::vector<std::string>;

    WorldLoader mLoader;
    FakeCover mCover;
};

TEST_F(WorldLoaderTest, WithoutTheViewLogoAndSplashComeInOneFrameAndNoWorldLoadedEvent) {
    mLoader.Load(HalvornGame::LOAD_LOGO, false);
    EXPECT_EQ(Live(), Names{});
    Frame();
    EXPECT_EQ(Live(), (Names{"Logo", "Splash"}));
    EXPECT_EQ(mLoader.GetCurrentType(), HalvornGame::LOAD_LOGO);
    EXPECT_FALSE(mLoader.IsBusy());
    Frames(3);
    EXPECT_EQ(resets(), 1u);
    EXPECT_EQ(mCover.shown, 0);
    EXPECT_TRUE(Inbox().With("10/20").empty());
}

// Show the view; clear the old world once it covers the screen; build on the next frame and hide
// the view; the world-loaded event one frame after that.
TEST_F(WorldLoaderTest, BehindTheViewTheSwitchTakesFourFramesAndResetsOnce) {
    mLoader.Load(HalvornGame::LOAD_LOGO, false);
    Frame();
    const uint32_t before = resets();
    mCover.fullScreen = false;
    mLoader.Load(HalvornGame::LOAD_GAME, true);

    Frame(); // the view is asked for
    EXPECT_EQ(mCover.shown, 1);
    Frames(5); // still coming in: nothing is cleared
    EXPECT_EQ(Live(), (Names{"Logo", "Splash"}));
    EXPECT_EQ(resets(), before);

    mCover.fullScreen = true;
    Frame(); // the old world goes
    EXPECT_EQ(resets(), before + 1);
    EXPECT_EQ(Live(), Names{});

    Frame(); // the run is built, the view told to hide
    EXPECT_EQ(Live(), Names{"Game"});
    EXPECT_EQ(mCover.hidden, 1);
    EXPECT_EQ(Inbox().With("Game 5/52").size(), 1u);
    EXPECT_TRUE(Inbox().With("10/20").empty());
    EXPECT_TRUE(mLoader.IsBusy());

    Frame(); // world loaded
    EXPECT_EQ(Inbox().With("10/20"), Names{"Game 10/20"});
    EXPECT_FALSE(mLoader.IsBusy());
    Frames(3);
    EXPECT_EQ(Inbox().With("10/20").size(), 1u);
    EXPECT_EQ(resets(), before + 1);
}

TEST_F(WorldLoaderTest, TwoRequestsInOneFrameKeepTheLater) {
    mLoader.Load(HalvornGame::LOAD_MAIN_MENU, true);
    mLoader.Load(HalvornGame::LOAD_GAME, true);
    Frames(6);
    EXPECT_EQ(Live(), Names{"Game"});
    EXPECT_EQ(mCover.shown, 1);
    EXPECT_TRUE(Inbox().With("MainMenu").empty());
    EXPECT_EQ(resets(), 1u);
}

// A request without the view that lands between the clearing and the building of a switch behind
// the view is built at once; the next switch behind the view must still clear it.
TEST_F(WorldLoaderTest, ASwitchAfterAnInterruptedOneStillClearsTheOldWorld) {
    mLoader.Load(HalvornGame::LOAD_MAIN_MENU, true);
    Frames(2); // shown, then cleared
    ASSERT_EQ(resets(), 1u);
    mLoader.Load(HalvornGame::LOAD_LOGO, false);
    Frame();
    ASSERT_EQ(Live(), (Names{"Logo", "Splash"}));
    mLoader.Load(HalvornGame::LOAD_COMIC, true);
    Frames(5);
    EXPECT_EQ(Live(), Names{"Comic"});
    EXPECT_EQ(resets(), 3u);
}

TEST_F(WorldLoaderTest, NothingAndUnknownTypesClearTheOldWorldAndBuildNothing) {
    for (int type : {10, 13, -1}) {
        mLoader.Load(HalvornGame::LOAD_LOGO, false);
        Frame();
        mLoader.Load(static_cast<LoadType>(type), false);
        Frame();
        EXPECT_EQ(Live(), Names{}) << type;
    }
}

TEST(WorldLoaderMenuStateTest, GameVersionAndTutorialFlagChooseTheFirstPage) {
    struct Case {
        int32_t version;
        bool tutorialDone;
        int32_t state;
    };
    // Versions below 3 (guest, debug and the undefined 2) never log in to a server.
    for (const Case& c : {Case{0, false, 10}, Case{1, true, 10}, Case{2, false, 10}, Case{3, true, 1},
                          Case{3, false, 6}, Case{4, true, 1}, Case{4, false, 6}}) {
        EXPECT_EQ(WorldLoader::MainMenuStateFor(c.version, c.tutorialDone), c.state)
            << c.version << " " << c.tutorialDone;
    }
}

// Every menu load opens the first state; the preparation load moves the hall on, the exchange
// loads open the exchange page on their tab, the match loads go on to their match page (the
// friend match with the run's game mode).
TEST_F(WorldLoaderTest, MenuLoadsShowTheMenuAndGoOnToThePageTheyName) {
    HalvornGame::ProfileManager::Create();
    HalvornGame::ProfileManager::self->GetGameData().gameMode = 1;
    struct Case {
        LoadType type;
        std::vector<int32_t> states;
        std::vector<int32_t> flags; // the first state's flag, then the friend match's game mode
        std::vector<int32_t> hallPages;
        std::vector<int32_t> purchaseTabs;
    };
    for (const Case& c : {Case{HalvornGame::LOAD_MAIN_MENU, {10}, {0}, {}, {}},
                          Case{HalvornGame::LOAD_MENU_ONLY, {10}, {1}, {}, {}},
                          Case{HalvornGame::LOAD_MENU_COINS, {10}, {1}, {}, {1}},
                          Case{HalvornGame::LOAD_MENU_WINGS, {10}, {1}, {}, {2}},
                          Case{HalvornGame::LOAD_MENU_PREPARE, {10}, {1}, {2}, {}},
                          Case{HalvornGame::LOAD_MENU_FRIEND_PVP, {10, 7}, {1, 1}, {}, {}},
                          Case{HalvornGame::LOAD_MENU_WORLD_PVP, {10, 9}, {1}, {}, {}}}) {
        Inbox() = Received();
        mLoader.Load(c.type, false);
        Frame();
        EXPECT_EQ(Live(), Names{"MainMenu"}) << c.type;
        // The debug login of the test's configuration opens the debug start page.
        EXPECT_EQ(Inbox().menuStates, c.states) << c.type;
        EXPECT_EQ(Inbox().menuFlags, c.flags) << c.type;
        EXPECT_EQ(Inbox().hallPages, c.hallPages) << c.type;
        EXPECT_EQ(Inbox().purchaseTabs, c.purchaseTabs) << c.type;
    }
    HalvornGame::ProfileManager::DestroyInstance();
}

TEST_F(WorldLoaderTest, PauseWindowRequestGoesToTheRun) {
    mLoader.Load(HalvornGame::LOAD_GAME, false);
    Frame();
    mLoader.PopUpPauseWnd();
    EXPECT_EQ(Inbox().With("Game 5/85").size(), 1u);
}

// The game object runs the loader only on frames that are not paused.
TEST_F(WorldLoaderTest, APausedGameKeepsTheRequestUntilItResumes) {
    HalvornGame::Game game;
    game.Pause();
    game.GetWorldLoader()->Load(HalvornGame::LOAD_MAIN_MENU, false);
    for (int i = 0; i < 5; ++i) {
        game.AfterUpdateHUD(kDt);
    }
    EXPECT_EQ(Live(), Names{});
    EXPECT_EQ(game.GetWorldLoader()->GetRequestedType(), HalvornGame::LOAD_MAIN_MENU);
    game.Resume();
    game.AfterUpdateHUD(kDt);
    EXPECT_EQ(Live(), Names{"MainMenu"});
}

// The first menu page follows the configuration's login: the debug start page for an offline
// login, the tutorial offer for a platform login whose player has not seen it.
TEST_F(WorldLoaderTest, TheFirstMenuPageFollowsTheConfigurationsGameVersion) {
    unsetenv(HalvornGame::TutorialOffer::kEnvironmentSwitch);
    Zudad::Singleton<HalvornGame::GameConfig>::Create();
    struct Case {
        HalvornGame::GameVersion version;
        int32_t state;
    };
    for (const Case& c : {Case{HalvornGame::GameVersionZimo, 6}, Case{HalvornGame::GameVersionOstrell, 6},
                          Case{HalvornGame::GameVersionGuest, 10}, Case{HalvornGame::GameVersionDebug, 10}}) {
        Inbox() = Received();
        HalvornGame::GameConfig::self->SwitchGameVersion(c.version);
        mLoader.Load(HalvornGame::LOAD_MAIN_MENU, false);
        Frame();
        EXPECT_EQ(Inbox().menuStates, std::vector<int32_t>{c.state}) << c.version;
    }
    Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
}

// The first state and the menu's pages read one answer for the tutorial: the home's flag, or the
// setting, whose "1" offers the tutorial start page in the first menu of the launch only.
TEST_F(WorldLoaderTest, TheTutorialSettingOpensTheFirstMenuOfALaunchOnTheTutorialStartPage) {
    HalvornGame::TutorialOffer::ResetLaunch();
    Zudad::Singleton<HalvornGame::GameConfig>::Create();
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    HalvornGame::LocalSaveHelper::Create();
    HalvornGame::LocalSaveHelper::self->SetTutorialDone(true);
    setenv(HalvornGame::TutorialOffer::kEnvironmentSwitch, "1", 1);
    for (int launch = 0; launch < 2; ++launch) {
        Inbox() = Received();
        for (int menu = 0; menu < 3; ++menu) {
            mLoader.Load(HalvornGame::LOAD_MAIN_MENU, false);
            Frame();
        }
        EXPECT_EQ(Inbox().menuStates, (std::vector<int32_t>{6, 1, 1})) << launch;
        HalvornGame::TutorialOffer::ResetLaunch();
    }
    setenv(HalvornGame::TutorialOffer::kEnvironmentSwitch, "0", 1);
    HalvornGame::LocalSaveHelper::self->SetTutorialDone(false);
    Inbox() = Received();
    mLoader.Load(HalvornGame::LOAD_MAIN_MENU, false);
    Frame();
    EXPECT_EQ(Inbox().menuStates, std::vector<int32_t>{1});
    unsetenv(HalvornGame::TutorialOffer::kEnvironmentSwitch);
    HalvornGame::TutorialOffer::ResetLaunch();
    HalvornGame::LocalSaveHelper::DestroyInstance();
    Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
}

// A page opened without an owner (the hall guide, the toast) belongs to no entity of the world; the
// switch to the next world closes it all the same, and a later request builds it anew.
TEST_F(WorldLoaderTest, AWorldSwitchClosesThePagesLeftWithoutAnOwner) {
    constexpr HalvornGame::PanelType kLoosePage = 44;
    static int built = 0;
    built = 0;
    NPGUIDesktop::Init();
    HalvornGame::PanelCenter::Create();
    HalvornGame::PanelCenter::RegisterPanel(kLoosePage, []() -> NPGUIWindow* {
        ++built;
        auto* page = new NPGUIWindow();
        NPGUIDesktop::sInstance->AddChild(page);
        return page;
    });
    mLoader.Load(HalvornGame::LOAD_LOGO, false);
    Frame();
    ASSERT_NE(HalvornGame::PanelCenter::self->GetPanel(kLoosePage, true), nullptr);
    const size_t windows = NPGUIDesktop::sInstance->GetChildren().size();

    mLoader.Load(HalvornGame::LOAD_MAIN_MENU, true);
    Frames(4);
    ASSERT_EQ(Live(), Names{"MainMenu"});
    NPGUIDesktop::sInstance->ProcGUIMsg();
    EXPECT_EQ(HalvornGame::PanelCenter::self->GetPanel(kLoosePage, false), nullptr);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().size(), windows - 1);
    EXPECT_NE(HalvornGame::PanelCenter::self->GetPanel(kLoosePage, true), nullptr);
    EXPECT_EQ(built, 2);

    HalvornGame::PanelCenter::UnregisterPanel(kLoosePage);
    HalvornGame::PanelCenter::DestroyInstance();
    NPGUIDesktop::ShutDown();
}

// The run world's glyphs are made while the world loads, not in the frame that first shows them:
// with the built content's fonts and texts, the dead-rush hint measures without making a glyph
// once the run world's fonts are warmed.
class RunFontWarmUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::GLTestContext::Get(), nullptr);
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        NPRender::Init();
        NP2DSLib::Init();
        NPFontImpl::Init();
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
    }
    void TearDown() override {
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::SormBinLoader::Release();
        NPFontImpl::ShutDown();
        NP2DSLib::ShutDown();
        NPRender::ShutDown();
        NPConfig::ResetDefaults();
    }
    // Allocations made by measuring the text at size 16 without outline.
    static uint64_t MeasureCost(const std::wstring& text) {
        const NPFontInfo font(0, HalvornGame::GUIUtils::GetRealFontSize(16), 0, 0);
        const uint64_t before = testsupport::AllocationCount();
        NPFontImpl::sInstance->MearsureSizeW(text, font, NPFontDraw::Default);
        return testsupport::AllocationCount() - before;
    }

    testsupport::FileSandbox mSandbox;
};

TEST_F(RunFontWarmUpTest, TheDeadRushHintIsWarmedWithTheRunWorld) {
    const std::wstring text =
        NPStringUtil::UTF8ToUnicode(HalvornGame::StrUtils::GetLocalizetionString("TEXT_Holy_DeadRush"));
    ASSERT_FALSE(text.empty()) << "the shipped texts have no dead-rush hint";
    WorldLoader loader;
    loader.ReqLoadFontRes(HalvornGame::LOAD_GAME);
    const uint64_t first = MeasureCost(text);
    const uint64_t again = MeasureCost(text);
    EXPECT_EQ(first, again) << "the first measure made glyphs";
}

} // namespace

} // namespace WorldLoaderTestCases
