#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIComponent.h"
#include "AIManager.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "Game.h"
#include "LogoStandIn.h"
#include "OverlayDelegate.h"
#include "World.h"
#include "WorldLoader.h"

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
        const auto* show = static_cast<const HalvornGame::MainMenuShowArgs*>(event.mData);
        Inbox().menuStates.push_back(show->state);
        Inbox().menuFlags.push_back(*show->fromOtherWorld);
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
        bool tutorialOffered;
        int32_t state;
    };
    // Versions below 3 (guest, debug and the undefined 2) never log in to a server.
    for (const Case& c : {Case{0, false, 10}, Case{1, true, 10}, Case{2, false, 10}, Case{3, true, 1},
                          Case{3, false, 6}, Case{4, true, 1}, Case{4, false, 6}}) {
        EXPECT_EQ(WorldLoader::MainMenuStateFor(c.version, c.tutorialOffered), c.state)
            << c.version << " " << c.tutorialOffered;
    }
}

TEST_F(WorldLoaderTest, MenuLoadsShowTheMenuAndOnlyThePreparationLoadMovesTheHallOn) {
    struct Case {
        LoadType type;
        int32_t fromOtherWorld;
        std::vector<int32_t> hallPages;
    };
    for (const Case& c : {Case{HalvornGame::LOAD_MAIN_MENU, 0, {}}, Case{HalvornGame::LOAD_MENU_ONLY, 1, {}},
                          Case{HalvornGame::LOAD_MENU_PREPARE, 1, {2}}}) {
        Inbox() = Received();
        mLoader.Load(c.type, false);
        Frame();
        EXPECT_EQ(Live(), Names{"MainMenu"}) << c.type;
        // The debug login of the stand-in configuration opens the debug start page.
        EXPECT_EQ(Inbox().menuStates, std::vector<int32_t>{10}) << c.type;
        EXPECT_EQ(Inbox().menuFlags, std::vector<int32_t>{c.fromOtherWorld}) << c.type;
        EXPECT_EQ(Inbox().hallPages, c.hallPages) << c.type;
    }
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

// Until the logo and login pages exist, the stand-in moves on as a login done offline does.
TEST_F(WorldLoaderTest, TheLogoStandInMovesOnToTheMainMenuAfterTheLogoTime) {
    HalvornGame::LogoStandIn logo;
    const int logoFrames = static_cast<int>(HalvornGame::LogoStandIn::kShownSeconds / kDt);
    mLoader.Load(HalvornGame::LOAD_LOGO, false);
    Frame();
    for (int i = 0; i < logoFrames - 2; ++i) {
        logo.Update(mLoader, kDt);
        Frame();
    }
    EXPECT_EQ(Live(), (Names{"Logo", "Splash"}));
    EXPECT_EQ(mCover.shown, 0);
    for (int i = 0; i < 12; ++i) {
        logo.Update(mLoader, kDt);
        Frame();
    }
    EXPECT_EQ(Live(), Names{"MainMenu"});
    EXPECT_EQ(mCover.shown, 1);
    // Once, through the root entity to both of its components.
    EXPECT_EQ(Inbox().With("MainMenu 10/20").size(), 2u);
}

} // namespace

} // namespace WorldLoaderTestCases
