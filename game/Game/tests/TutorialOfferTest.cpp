// Which run the main menu's stand-in starts: a fresh player's first run is the tutorial, then
// normal runs; the setting turns the offer off or makes every launch start with it.

#include "TutorialOffer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "LocalSaveHelper.h"
#include "ProfileManager.h"
#include "TestSupport.h"

namespace TutorialOfferTestCases {

namespace {

using HalvornGame::TutorialOffer;
using Mode = HalvornGame::TutorialOffer::Mode;

TEST(TutorialOfferTest, TheSettingChoosesTheMode) {
    const struct {
        const char* text;
        Mode mode;
    } cases[] = {{nullptr, Mode::Fresh}, {"", Mode::Fresh},   {"1", Mode::Always},
                 {"0", Mode::Never},     {"01", Mode::Fresh}, {"yes", Mode::Fresh}};
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialOffer::ModeFromText(c.text), c.mode) << (c.text != nullptr ? c.text : "(none)");
    }
}

TEST(TutorialOfferTest, WhenTheTutorialIsWanted) {
    const struct {
        Mode mode;
        bool done;
        bool offered;
        bool wanted;
    } cases[] = {
        {Mode::Fresh, false, false, true},  {Mode::Fresh, false, true, true},
        {Mode::Fresh, true, false, false},  {Mode::Always, true, false, true},
        {Mode::Always, false, true, false}, {Mode::Never, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialOffer::Wanted(c.mode, c.done, c.offered), c.wanted)
            << static_cast<int>(c.mode) << " " << c.done << " " << c.offered;
    }
}

TEST(TutorialOfferTest, AFreshPlayerStartsWithTheTutorialThenRunsNormally) {
    testsupport::FileSandbox files; // the options file is saved in its home
    unsetenv(TutorialOffer::kEnvironmentSwitch);
    Zudad::Singleton<HalvornGame::ProfileManager>::Create();
    HalvornGame::LocalSaveHelper::Create();
    HalvornGame::GameData& data = HalvornGame::ProfileManager::self->GetGameData();
    TutorialOffer offer;
    EXPECT_TRUE(offer.BeginRun());
    EXPECT_TRUE(data.tutorialRun);
    EXPECT_TRUE(HalvornGame::ProfileManager::self->IsInTutorial());
    // Started counts as done, saved at once.
    EXPECT_TRUE(HalvornGame::LocalSaveHelper::self->GetTutorialDone());
    EXPECT_EQ(HalvornGame::LocalSaveHelper::self->GetSaveCount(), 1u);
    // Left, the tutorial clears its flag; the next run is a normal one.
    data.tutorialRun = false;
    EXPECT_FALSE(offer.BeginRun());
    EXPECT_FALSE(data.tutorialRun);
    EXPECT_TRUE(HalvornGame::ProfileManager::self->IsInGame());
    // Every launch when the setting asks for it: once in this one, since it was offered.
    setenv(TutorialOffer::kEnvironmentSwitch, "1", 1);
    EXPECT_FALSE(offer.BeginRun());
    TutorialOffer nextLaunch;
    EXPECT_TRUE(nextLaunch.BeginRun());
    EXPECT_EQ(HalvornGame::LocalSaveHelper::self->GetSaveCount(), 1u) << "already done: nothing to save";
    unsetenv(TutorialOffer::kEnvironmentSwitch);
    HalvornGame::LocalSaveHelper::DestroyInstance();
    Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
}

} // namespace

} // namespace TutorialOfferTestCases
