// The pause page on the shipped layout: a guest run's pause without retry and quit, the count-down
// that alone resumes the run, the buttons of a run that may be left; and the common panel, which
// leads back to the login world.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "AIManager.h"
#include "AudioComponent.h"
#include "AudioManager.h"
#include "CommonUIImpl.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameControllerGUIComp.h"
#include "GameControllerGUIImpl.h"
#include "MainSceneGUIMgrAIComp.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "WorldLoader.h"

namespace PausePageTestCases {

namespace {

using HalvornGame::GameControllerGUIImpl;

// What the AI components and the sound components are handed: "category/id".
std::vector<std::string> gPauseAI;
std::vector<std::string> gPauseSounds;

std::string PauseEventName(const Zudad::Event* event) {
    return std::to_string(event->mCategory) + "/" + std::to_string(event->mId);
}

class PauseAIProbe : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override { gPauseAI.push_back(PauseEventName(event)); }
};

class PauseSoundProbe : public HalvornGame::AudioComponent {
public:
    void OnEvent(Zudad::Event* event) override { gPauseSounds.push_back(PauseEventName(event)); }
};

class PausePageTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        Zudad::AIManager::Create();
        HalvornGame::AudioManager::Create();
        HalvornGame::PanelCenter::Create();
        mProbe = std::make_unique<Zudad::Entity>(9000, "probe", nullptr);
        mProbe->AddComponent(new PauseAIProbe());
        mProbe->Load();
        // Apart: an entity hands an event to all its components, whichever manager sent it.
        mSoundProbe = std::make_unique<Zudad::Entity>(9001, "sound probe", nullptr);
        mSoundProbe->AddComponent(new PauseSoundProbe());
        mSoundProbe->Load();
        gPauseAI.clear();
        gPauseSounds.clear();
    }
    void TearDown() override {
        if (mManager != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(mManager, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        mProbe.reset();
        mSoundProbe.reset();
        HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
        HalvornGame::PanelCenter::DestroyInstance();
        HalvornGame::AudioManager::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }

    // The run's page manager with its pages, and the pause page shown as a pause shows it.
    GameControllerGUIImpl* ShowPause(HalvornGame::GameVersion version) {
        HalvornGame::GameConfig::self->SwitchGameVersion(version);
        if (mManager == nullptr) {
            mManager = Zudad::EntityManager::self->CreateEntity("MainSceneGUIMgr", "MainSceneGUIMgr", true);
        }
        EXPECT_NE(mManager, nullptr);
        if (mManager == nullptr) {
            return nullptr;
        }
        int32_t pauseType = 2;
        Zudad::Event show(10, HalvornGame::EVENT_SHOW_RUN_PAGE, &pauseType);
        mManager->OnEvent(&show);
        auto* mgr = mManager->GetComponent<HalvornGame::MainSceneGUIMgrAIComp>(Zudad::kFamilyAI);
        auto* owner =
            mgr->GetSceneGUI(2)->GetComponent<HalvornGame::GameControllerGUIComp>(Zudad::kFamilyGUI);
        auto* page = NPDynamicCast<GameControllerGUIImpl>(owner->GetPage());
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            EXPECT_TRUE(page->GetVisible());
        }
        gPauseAI.clear();
        gPauseSounds.clear();
        return page;
    }

    static NPGUIControl* Control(NPGUIControl* page, const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A click on the control, raised where a touch raises it and bubbling up to the page.
    static void Click(NPGUIControl* page, const char* name) {
        if (NPGUIControl* control = Control(page, name)) {
            NPGUIEventArgs args(control);
            control->OnMouseClick(args);
        }
    }
    // Runs the page's frames (its animations with them) for that long, in 50 ms steps.
    static void Run(NPGUIControl* page, float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.05f) {
            page->Update(0.05f);
        }
    }

    std::unique_ptr<Zudad::Entity> mProbe;
    std::unique_ptr<Zudad::Entity> mSoundProbe;
    Zudad::Entity* mManager = nullptr;
};

} // namespace

// A guest run keeps nothing: its pause offers no retry and no quit, captions included, and a click
// there does nothing; other runs have both. Every pause opens on the box, the count-down hidden.
TEST_F(PausePageTest, AGuestRunHasNeitherRetryNorQuit) {
    const struct {
        HalvornGame::GameVersion version;
        bool leaveable;
    } cases[] = {{HalvornGame::GameVersionGuest, false},
                 {HalvornGame::GameVersionDebug, true},
                 {HalvornGame::GameVersionZimo, true},
                 {HalvornGame::GameVersionGuest, false}};
    for (const auto& c : cases) {
        GameControllerGUIImpl* page = ShowPause(c.version);
        ASSERT_NE(page, nullptr);
        for (const char* name : {"RetryBtn", "QuitBtn", "lab_Picture2", "lab_Picture3"}) {
            ASSERT_NE(Control(page, name), nullptr);
            EXPECT_EQ(Control(page, name)->GetEnable(), c.leaveable) << name << " in version " << c.version;
        }
        EXPECT_TRUE(Control(page, "ResumeBtn")->GetEnable());
        EXPECT_TRUE(Control(page, "SettingPlane")->GetVisible());
        EXPECT_FALSE(Control(page, "CountDownLab")->GetVisible());
        if (!c.leaveable) {
            Click(page, "RetryBtn");
            Click(page, "QuitBtn");
            EXPECT_TRUE(gPauseAI.empty()) << c.version;
            EXPECT_TRUE(page->GetVisible()) << c.version;
        }
        page->Hide(false);
    }
}

// Resume gives the box's place to the count-down; the run stays paused through it and resumes
// only when the count-down's animation stops, and only then does the page go. A second resume on
// the way starts nothing again.
TEST_F(PausePageTest, ResumeRunsTheCountDownAndOnlyItsEndResumesTheRun) {
    for (const HalvornGame::GameVersion version :
         {HalvornGame::GameVersionGuest, HalvornGame::GameVersionZimo}) {
        GameControllerGUIImpl* page = ShowPause(version);
        ASSERT_NE(page, nullptr);
        auto* count = NPDynamicCast<NPGUILabel>(Control(page, "CountDownLab"));
        ASSERT_NE(count, nullptr);
        Click(page, "ResumeBtn");
        EXPECT_EQ(gPauseSounds, std::vector<std::string>{"10/93"}) << version;
        EXPECT_FALSE(Control(page, "SettingPlane")->GetVisible());
        EXPECT_TRUE(count->GetVisible());
        EXPECT_TRUE(page->IsCountingDown());
        EXPECT_EQ(count->GetTextA(), "3");

        Run(page, 1.2f);
        EXPECT_EQ(count->GetTextA(), "2");
        page->ReqResume();
        EXPECT_EQ(gPauseSounds.size(), 1u) << "the count-down runs on";
        Run(page, 1.0f);
        EXPECT_EQ(count->GetTextA(), "1");
        Run(page, 0.6f);
        EXPECT_TRUE(gPauseAI.empty()) << "still counting at 2.8 s, version " << version;
        EXPECT_TRUE(page->GetVisible());

        Run(page, 0.4f);
        EXPECT_EQ(gPauseAI, std::vector<std::string>{"5/86"}) << version;
        EXPECT_FALSE(count->GetVisible());
        EXPECT_FALSE(page->GetVisible());
        EXPECT_FALSE(page->IsCountingDown());
        Run(page, 1.0f);
        EXPECT_EQ(gPauseAI.size(), 1u) << "one resume";
    }
}

// Retry and quit leave at once: the page goes and the owner acts (offline a restart in place,
// online the run is left; quit always leaves).
TEST_F(PausePageTest, RetryAndQuitHideThePageAndHandTheChoiceToTheOwner) {
    const struct {
        HalvornGame::GameVersion version;
        const char* button;
        std::vector<std::string> posted;
    } cases[] = {
        {HalvornGame::GameVersionDebug, "RetryBtn", {"5/88"}},
        {HalvornGame::GameVersionZimo, "RetryBtn", {"10/94", "5/90"}},
        {HalvornGame::GameVersionDebug, "QuitBtn", {"10/94", "5/90"}},
    };
    for (const auto& c : cases) {
        GameControllerGUIImpl* page = ShowPause(c.version);
        ASSERT_NE(page, nullptr);
        Click(page, c.button);
        EXPECT_EQ(gPauseAI, c.posted) << c.button << " in version " << c.version;
        EXPECT_FALSE(page->GetVisible()) << c.button;
        EXPECT_FALSE(page->IsCountingDown());
    }
}

// The common panel: continue resumes the game and puts the box away; leaving and the end of the
// lose animation both ask for the login world.
TEST_F(PausePageTest, TheCommonPanelLeadsBackToTheLoginWorld) {
    HalvornGame::Game::self = mGame.get();
    NPGUIWindow* built = HalvornGame::PanelCenter::self->GetPanel(1, true);
    auto* panel = NPDynamicCast<HalvornGame::CommonUIImpl>(built);
    ASSERT_NE(panel, nullptr);
    HalvornGame::WorldLoader* loader = HalvornGame::Game::self->GetWorldLoader();
    for (const char* name : {"lose_loop", "panel_pause", "btn_continue", "btn_exit1"}) {
        ASSERT_NE(Control(panel, name), nullptr) << "read from the XML layout";
    }

    // Whoever opens the panel pauses the game and shows it.
    HalvornGame::Game::self->Pause();
    panel->Show(false);
    Click(panel, "btn_continue");
    EXPECT_FALSE(HalvornGame::Game::self->IsPaused());
    EXPECT_FALSE(Control(panel, "panel_pause")->GetVisible());
    EXPECT_EQ(loader->GetRequestedType(), HalvornGame::LOAD_NONE);

    Control(panel, "panel_pause")->Show(false);
    HalvornGame::Game::self->Pause();
    Click(panel, "btn_exit1");
    EXPECT_FALSE(HalvornGame::Game::self->IsPaused());
    EXPECT_FALSE(Control(panel, "panel_pause")->GetVisible());
    EXPECT_EQ(loader->GetRequestedType(), HalvornGame::LOAD_LOGIN);

    loader->Load(HalvornGame::LOAD_NONE, false);
    NPGUIControl* lose = Control(panel, "lose_loop");
    lose->SetShowAnimPlay();
    EXPECT_TRUE(lose->GetVisible());
    Run(panel, 1.0f);
    EXPECT_EQ(loader->GetRequestedType(), HalvornGame::LOAD_NONE) << "still playing";
    Run(panel, 1.2f);
    EXPECT_EQ(loader->GetRequestedType(), HalvornGame::LOAD_LOGIN);
    EXPECT_FALSE(lose->GetVisible());
    HalvornGame::Game::self = nullptr;
}

} // namespace PausePageTestCases
