// Whether the main menu treats the tutorial as done: the home's flag, unless the setting counts it
// as done or offers it in the first main menu of every launch.

#include "TutorialOffer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "LocalSaveHelper.h"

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

TEST(TutorialOfferTest, WhenTheTutorialCountsAsDone) {
    const struct {
        Mode mode;
        bool homeDone;
        bool menuBuilt;
        bool done;
    } cases[] = {
        {Mode::Fresh, false, false, false}, {Mode::Fresh, false, true, false}, {Mode::Fresh, true, false, true},
        {Mode::Never, false, false, true},  {Mode::Never, false, true, true},
        // Every launch's first menu offers it; the later ones follow the home.
        {Mode::Always, true, false, false}, {Mode::Always, true, true, true},  {Mode::Always, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialOffer::CountsAsDone(c.mode, c.homeDone, c.menuBuilt), c.done)
            << static_cast<int>(c.mode) << " " << c.homeDone << " " << c.menuBuilt;
    }
}

// The game's answer reads the setting and the local options each time, and remembers the main
// menus of this launch.
TEST(TutorialOfferTest, TheAnswerFollowsTheHomeTheSettingAndTheLaunch) {
    unsetenv(TutorialOffer::kEnvironmentSwitch);
    TutorialOffer::ResetLaunch();
    EXPECT_FALSE(TutorialOffer::IsTutorialDone()) << "no options: a fresh home";
    HalvornGame::LocalSaveHelper::Create();
    EXPECT_FALSE(TutorialOffer::IsTutorialDone());
    HalvornGame::LocalSaveHelper::self->SetTutorialDone(true);
    EXPECT_TRUE(TutorialOffer::IsTutorialDone());

    setenv(TutorialOffer::kEnvironmentSwitch, "1", 1);
    EXPECT_FALSE(TutorialOffer::IsTutorialDone());
    EXPECT_FALSE(TutorialOffer::IsTutorialDone()) << "asking twice changes nothing";
    TutorialOffer::NoteMenuBuilt();
    EXPECT_TRUE(TutorialOffer::IsTutorialDone());
    TutorialOffer::ResetLaunch();
    EXPECT_FALSE(TutorialOffer::IsTutorialDone()) << "the next launch offers it again";

    setenv(TutorialOffer::kEnvironmentSwitch, "0", 1);
    HalvornGame::LocalSaveHelper::self->SetTutorialDone(false);
    EXPECT_TRUE(TutorialOffer::IsTutorialDone());

    unsetenv(TutorialOffer::kEnvironmentSwitch);
    TutorialOffer::ResetLaunch();
    HalvornGame::LocalSaveHelper::DestroyInstance();
}

} // namespace

} // namespace TutorialOfferTestCases
