/*
 * Checks what page windows inherit from their bases: the sound a pressed control makes, how a
 * moving panel turns touch input off and on, and when a particle effect is loaded, started and
 * dropped. The panel tests hang a page on the desktop, show it, step its Update by hand and read
 * the input flag of NPGUITouchProc in between. The particle tests write effect files into a
 * sandbox bundle and ask the page to spawn them by file name. The desktop, touch and cache objects
 * are global, so each fixture sets them up and shuts them down around every test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../../Utils/tests/TracedEvents.h"
#include "ComboGUIComp.h"
#include "DirectlyPopupGUIInterface.h"
#include "Entity.h"
#include "EventTrace.h"
#include "GUIManager.h"
#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "NP2DSTextureCache.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIControl.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUITouchProc.h"
#include "NPParticleSFX.h"
#include "ParticleGUIInterface.h"
#include "RotateGUIInterface.h"
#include "TestSupport.h"
#include "UpdateGUIComp.h"

namespace PageBasesTestCases {

using HalvornGame::DirectlyPopupGUIInterface;
using HalvornGame::GameGUIWinInterface;
using HalvornGame::ParticleGUIInterface;
using HalvornGame::RotateGUIInterface;

// The class name has to match whole and the text exactly: NPGUIButtonX gives -1, and "Back" or
// "back " gives the plain button's 31 rather than 33. The text makes no difference to a toggle,
// which stays at 32, or to a label, which stays at -1.
TEST(PageClickSoundTest, TheSoundFollowsThePressedControlsClassAndUserText) {
    const struct {
        const char* control;
        const char* userText;
        int32_t sound;
    } cases[] = {
        {"NPGUIButton", "", 31},
        {"NPGUIButton", "back", 33},
        {"NPGUIButton", "Back", 31},
        {"NPGUIButton", "back ", 31},
        {"NPGUIListBoxAdvItem", "", 32},
        {"NPGUIRadioBox", "", 32},
        {"NPGUIToggle", "back", 32},
        {"NPGUISwitch", "", 32},
        {"NPGUILabel", "back", -1},
        {"NPGUIPicture", "", -1},
        {"", "", -1},
        {"NPGUIButtonX", "", -1},
    };
    for (const auto& c : cases) {
        NPGUIControl control;
        control.SetControl(c.control);
        control.SetUserText(c.userText);
        EXPECT_EQ(GameGUIWinInterface::ClickSoundEvent(control), c.sound)
            << c.control << " '" << c.userText << "'";
    }
}

// A page whose panel has a show and a hide animation of ten 33 ms frames each, driven on the
// virtual clock through the page's update.
class PageBasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::GUIManager::Create();
        // One page owner, so that the menu events the pages post are delivered and traced.
        listener = std::make_unique<Zudad::Entity>(1, "listener", nullptr);
        listener->AddComponent(new HalvornGame::GameGUIComponent(0));
        listener->Load();
        // Capture starts after the listener has loaded, so whatever loading posts stays out of the
        // counts the tests read.
        HalvornGame::EventTrace::StartCapture();
    }
    // Takes things down in the reverse order of SetUp: the trace stops first, then the listener
    // goes while the GUI manager still exists, and the desktop goes last.
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        listener.reset();
        Zudad::GUIManager::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
    }
    // The page starts out hidden, so the Show in a test is a real change of state. The desktop
    // holds the page from here on; tests use the pointer but must not delete it.
    template <class Page> Page* AddPage() {
        auto* page = new Page();
        NPGUIDesktop::sInstance->AddChild(page);
        page->Hide(false);
        return page;
    }
    static NPGUIControl* AddPanel(NPGUIWindow* page) {
        auto* panel = new NPGUIControl();
        NPGUIActorKeyData keys;
        keys.mFrames = {0, 10};
        keys.mAlpha = {0.0f, 1.0f};
        panel->SetAnimData(NPGUIControl::kShowAnim, keys);
        // The frames stay 0 to 10 and only the alpha is turned round, so hiding takes as long as
        // showing.
        keys.mAlpha = {1.0f, 0.0f};
        panel->SetAnimData(NPGUIControl::kHideAnim, keys);
        page->AddChild(panel);
        return panel;
    }
    // Steps the page alone, not the desktop, in slices of 0.05 s. A call with 0.5 s makes about
    // ten updates and outlasts a ten-frame animation, which needs 10 x 33 ms = 0.33 s.
    static void Run(NPGUIWindow* page, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            page->Update(0.05f);
        }
    }
    static bool Input() { return NPGUITouchProc::sInstance->GetAcceptInput(); }
    static size_t RotatedAway() { return tracetest::TracedCount("9/70"); }

    std::unique_ptr<Zudad::Entity> listener;
};

// Input goes off within the Show call itself and comes back during the updates, once the panel's
// animation has ended. ReqHide does the same for the way out: the page stays visible while the
// panel fades and is hidden only when that is over.
TEST_F(PageBasesTest, APoppingPageHoldsInputWhileItsRootPanelMoves) {
    auto* page = AddPage<DirectlyPopupGUIInterface>();
    page->SetAnimRootPanel(AddPanel(page));
    page->Show(false);
    EXPECT_FALSE(Input()) << "showing";
    Run(page, 0.5f);
    EXPECT_TRUE(Input()) << "shown";
    EXPECT_TRUE(page->GetVisible());

    page->ReqHide();
    EXPECT_FALSE(Input()) << "hiding";
    EXPECT_TRUE(page->GetVisible()) << "the page waits for its panel";
    Run(page, 0.5f);
    EXPECT_TRUE(Input());
    EXPECT_FALSE(page->GetVisible());
}

// With no root panel set there is no animation to wait for, so showing leaves input on. ReqHide
// has nothing to play either and leaves the page visible, even after 0.5 s.
TEST_F(PageBasesTest, APoppingPageWithoutItsPanelShowsAtOnceAndLeavesInputAlone) {
    auto* page = AddPage<DirectlyPopupGUIInterface>();
    AddPanel(page); // animates, but is not the page's root panel
    page->Show(false);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_TRUE(Input());
    page->ReqHide();
    Run(page, 0.5f);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_TRUE(Input());

    // Input is switched off by hand first, since with input already on a page that wrongly turned
    // it on would go unnoticed.
    NPGUITouchProc::sInstance->SetAcceptInput(false);
    page->Hide(false);
    page->Show(false);
    EXPECT_FALSE(Input()) << "input stays as it was";
}

// The popping pages bind their root panel by name while loading, but only a panel that animates
// both ways: the show of a bound panel without animations never ends, and input would stay off.
TEST_F(PageBasesTest, APoppingPageBindsOnlyARootPanelThatAnimatesBothWays) {
    for (NPGUIWindow* (*create)() : {&ComboGUIDesign::Create, &UpdateGUIDesign::Create}) {
        for (bool animated : {true, false}) {
            auto* page = NPDynamicCast<DirectlyPopupGUIInterface>(create());
            ASSERT_NE(page, nullptr);
            NPGUIDesktop::sInstance->AddChild(page);
            page->Hide(false);
            // AddPanel attaches the panel it makes, so only the bare control has to be added to
            // the page separately.
            NPGUIControl* panel = animated ? AddPanel(page) : new NPGUIControl();
            if (!animated) {
                page->AddChild(panel);
            }
            // The name has to be set before OnLoadChildren runs, because that call looks the panel
            // up by it.
            panel->SetName("SettingPlane");
            NPGUIEventArgs args(page);
            page->OnLoadChildren(args);
            EXPECT_EQ(page->GetAnimRootPanel(), animated ? panel : nullptr) << page->GetRTTI()->GetName();

            page->Show(false);
            // The bound panel holds input back; in the other case nothing was bound and input
            // stays on throughout.
            EXPECT_EQ(Input(), !animated) << "showing";
            Run(page, 0.5f);
            EXPECT_TRUE(Input()) << "shown";
            page->Hide(false);
        }
    }
}

// Unlike the popping page, this one neither hides itself nor restores input after its panel has
// gone. It posts one event and stays visible with input off, so whoever handles the event must
// finish the job.
TEST_F(PageBasesTest, ARotatingPageTellsOnceThatItTurnedAwayAndLeavesTheRestToTheReceiver) {
    auto* page = AddPage<RotateGUIInterface>();
    page->SetAnimPanel(AddPanel(page));
    page->Show(false);
    EXPECT_FALSE(Input());
    Run(page, 0.5f);
    EXPECT_TRUE(Input());
    EXPECT_EQ(RotatedAway(), 0u) << "showing posts nothing";

    page->ReqPanelQuit();
    EXPECT_FALSE(Input());
    // A full second is about three times the animation's length, so an event posted again on later
    // updates would push the count above 1.
    Run(page, 1.0f);
    EXPECT_EQ(RotatedAway(), 1u);
    EXPECT_TRUE(page->GetVisible());
    EXPECT_FALSE(Input()) << "the receiver brings input back";
}

// An effect that emits until it is finished.
const char* const kGlow = R"(<NPParticleSpriteSRC Name="Glow">
    <SpawnRate>20</SpawnRate>
    <MaxAmount>8</MaxAmount>
    <BaseTexel>Texture/Particle/Glow.png</BaseTexel>
</NPParticleSpriteSRC>)";

// Both effect files have the same content, so the tests tell the effects apart by file name alone.
class ParticlePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        NP2DSTextureCache::Init();
        sandbox.Bundle().Write("Particle/A.particle", kGlow);
        sandbox.Bundle().Write("Particle/B.particle", kGlow);
        page = new ParticleGUIInterface();
        NPGUIDesktop::sInstance->AddChild(page);
        anchor = new NPGUIControl();
        // Gives the anchor an x of 120, away from the origin, so an effect left at its default
        // position would fail the spawn test.
        anchor->SetRenderPT(NPGUIUnitVec2(0.0f, 120.0f, 0.0f, 48.0f));
        page->AddChild(anchor);
    }
    void TearDown() override {
        NP2DSTextureCache::ShutDown();
        NPGUIDesktop::ShutDown();
    }

    // As a member it outlives TearDown, so the bundle is still there while the desktop and its
    // page shut down.
    testsupport::FileSandbox sandbox;
    ParticleGUIInterface* page = nullptr; // the desktop's
    NPGUIControl* anchor = nullptr;       // the page's
};

// The second spawn takes the place of the first, and the effect sits at the anchor's absolute
// position. Showing the page again does not bring a dropped effect back, and Update has to cope
// with having none.
TEST_F(ParticlePageTest, ASpawnReplacesTheEffectOnTheAnchorAndHidingDropsIt) {
    page->SetAnchor(anchor);
    page->SpawnParticle("Particle/A.particle");
    page->SpawnParticle("Particle/B.particle");
    NPParticleSFX* effect = page->GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetFileName(), "Particle/B.particle");
    EXPECT_TRUE(effect->IsActive());
    const NPVector3& at = effect->GetWorldTransform().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, anchor->GetRenderRealPTAbs().x);
    EXPECT_FLOAT_EQ(at.y, anchor->GetRenderRealPTAbs().y);
    EXPECT_FLOAT_EQ(at.x, 120.0f);
    EXPECT_FLOAT_EQ(effect->GetWorldTransform().GetScale().x, 2.0f) << "twice the unit scale";
    page->Update(0.05f);

    page->Hide(false);
    EXPECT_EQ(page->GetEffect(), nullptr);
    page->Show(false);
    page->Update(0.05f);
    EXPECT_EQ(page->GetEffect(), nullptr) << "nothing to draw until the next spawn";
    // The running flag does not mean that an effect exists: it stays true after hiding although
    // GetEffect returns null.
    EXPECT_TRUE(page->IsEffectRunning());
}

// A prepared effect is the one the spawn of its file starts; another file is loaded as before,
// and hiding the page drops what was prepared.
TEST_F(ParticlePageTest, APreparedEffectIsTakenByTheSpawnOfItsFile) {
    page->SetAnchor(anchor);
    page->PrepareParticle("Particle/A.particle");
    ASSERT_TRUE(page->HasPreparedParticle("Particle/A.particle"));
    EXPECT_FALSE(page->HasPreparedParticle("Particle/B.particle"));
    // Spawning a different file must not use up or discard the prepared effect, which is still
    // there afterwards.
    page->SpawnParticle("Particle/B.particle");
    EXPECT_EQ(page->GetEffect()->GetFileName(), "Particle/B.particle");
    EXPECT_TRUE(page->HasPreparedParticle("Particle/A.particle"));
    // The file is gone: only the prepared effect can start.
    std::remove((sandbox.Bundle().Path() + "/Particle/A.particle").c_str());
    page->SpawnParticle("Particle/A.particle");
    ASSERT_NE(page->GetEffect(), nullptr);
    EXPECT_EQ(page->GetEffect()->GetFileName(), "Particle/A.particle");
    EXPECT_TRUE(page->GetEffect()->IsActive());
    // The spawn takes the prepared effect over, so it can serve one spawn only.
    EXPECT_FALSE(page->HasPreparedParticle("Particle/A.particle"));

    page->PrepareParticle("Particle/B.particle");
    page->Hide(false);
    EXPECT_FALSE(page->HasPreparedParticle("Particle/B.particle"));
}

// Loading and starting are separate steps: without an anchor the effect exists and the page
// reports it as running, yet the effect itself is not active. The closing Update checks that the
// page can be stepped in this state.
TEST_F(ParticlePageTest, WithoutAnAnchorTheEffectIsLoadedButNeverStarted) {
    page->SpawnParticle("Particle/A.particle");
    ASSERT_NE(page->GetEffect(), nullptr);
    EXPECT_TRUE(page->IsEffectRunning());
    EXPECT_FALSE(page->GetEffect()->IsActive());
    page->Update(0.05f);
}

} // namespace PageBasesTestCases
