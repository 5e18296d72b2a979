// The tutorial start page and its owner on the shipped layout: starting and skipping both mark the
// tutorial as seen in the saved options while the next world is only requested, and under
// HALVORN_AUTO_RUN a full show starts the tutorial a moment later.

#include <gtest/gtest.h>

#include <string>

#include "MenuPagesFixture.h"
#include "TutorialStartGUIImpl.h"
#include "TutorialStartUIComp.h"

namespace TutorialStartUICompTestCases {

namespace {

using HalvornGame::LocalSaveHelper;
using HalvornGame::ProfileManager;
using HalvornGame::TutorialStartGUIImpl;
using HalvornGame::TutorialStartUIComp;

// Each test drives the page through its owner: SetUp makes the owner, takes the page from it and
// opens it with event 10/40. The tests then tap buttons, send further events or call the owner,
// and compare the requested world with the profile's tutorialRun flag and the saved options. That
// state lives in the world loader and in singletons, so it outlasts a pass of a test's loop, and
// each loop resets what its checks depend on before it acts.
class TutorialStartUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        owner = Adopt(new TutorialStartUIComp());
        page = NPDynamicCast<TutorialStartGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        Send(owner, 10, 40);
    }
    // The options as the next start of the game reads them.
    static bool SavedTutorialDone() {
        // Dropping the helper and loading into a new one makes the answer come from the saved
        // data, not from the flag a button handler has just set in memory. A pointer to the old
        // helper is invalid afterwards, so the tests go through self each time.
        LocalSaveHelper::DestroyInstance();
        LocalSaveHelper::Create();
        LocalSaveHelper::self->LoadLocalInfo();
        return LocalSaveHelper::self->GetTutorialDone();
    }

    TutorialStartUIComp* owner = nullptr;
    TutorialStartGUIImpl* page = nullptr;
};

TEST_F(TutorialStartUICompTest, BothButtonsSaveTheSeenFlagBeforeTheWorldChanges) {
    EXPECT_EQ(owner->GetPanelType(), 33);
    EXPECT_TRUE(page->GetVisible());
    const struct {
        const char* button;
        HalvornGame::LoadType world;
        bool tutorialRun;
    } cases[] = {{"StartButton", HalvornGame::LOAD_GAME, true},
                 {"btn_close", HalvornGame::LOAD_MAIN_MENU, false}};
    for (const auto& c : cases) {
        // The first case leaves LOAD_GAME, tutorialRun and a saved done flag behind. Without this
        // reset, which also saves the cleared flag, the second case could pass on the first one's
        // results.
        mGame->GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
        ProfileManager::self->GetGameData().tutorialRun = false;
        LocalSaveHelper::self->SetTutorialDone(false);
        LocalSaveHelper::self->SaveLocalInfo();
        // Read after the reset's own save, so that saves + 1 counts just the save made by the tap.
        const uint32_t saves = LocalSaveHelper::self->GetSaveCount();

        Tap(page->RecChildByName(c.button));
        EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), saves + 1) << c.button;
        EXPECT_EQ(Requested(), c.world) << c.button;
        EXPECT_EQ(ProfileManager::self->GetGameData().tutorialRun, c.tutorialRun) << c.button;
        // Checked last because it replaces the helper whose save count is compared above.
        EXPECT_TRUE(SavedTutorialDone()) << c.button;
    }
}

TEST_F(TutorialStartUICompTest, UnderAutoRunAFullShowStartsTheTutorialOnce) {
    // A show that carries this payload must not start the tutorial, even with the setting on; the
    // show without a payload does.
    int32_t reShow = -1;
    const struct {
        const char* setting;
        void* payload;
        HalvornGame::LoadType world;
    } cases[] = {{"1", nullptr, HalvornGame::LOAD_GAME},
                 {"1", &reShow, HalvornGame::LOAD_NONE},
                 {"", nullptr, HalvornGame::LOAD_NONE}};
    for (const auto& c : cases) {
        setenv("HALVORN_AUTO_RUN", c.setting, 1);
        // The page is hidden and half a second passes before the request is cleared, so a world
        // asked for during an earlier show is not counted for this case.
        Send(owner, 10, 41);
        Advance(0.5f, page);
        mGame->GetWorldLoader()->Load(HalvornGame::LOAD_NONE, false);
        Send(owner, 10, 40, c.payload);
        // Nothing may be requested in the first 1.4 s; by about 4.4 s the world of the case must
        // be, which leaves the exact delay open between the two.
        Advance(1.4f, page);
        EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE) << "not before its delay";
        Advance(3.0f, page);
        EXPECT_EQ(Requested(), c.world) << c.setting;
    }
}

TEST_F(TutorialStartUICompTest, AChoiceBeforeTheAutomaticPressTakesItsPlace) {
    setenv("HALVORN_AUTO_RUN", "1", 1);
    Send(owner, 10, 41);
    Send(owner, 10, 40);
    // The choice comes before any time passes. Were the automatic press still to fire in the next
    // three seconds, it would ask for LOAD_GAME and set tutorialRun, as StartButton does.
    owner->SkipTutorial();
    Advance(3.0f, page);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_MAIN_MENU);
    EXPECT_FALSE(ProfileManager::self->GetGameData().tutorialRun);
}

} // namespace

} // namespace TutorialStartUICompTestCases
