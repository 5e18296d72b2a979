// Whole-program test of the items a player brings into a run: the debug start page's mount and props
// reach the run, the shell is used as the main run begins and the first death offers the final
// flight as a button; the screenshots show the level box, the shell's icon and that button.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RunItemsE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// 960 x 640 screen points: the login page's debug button, and on the debug start page the mount box,
// mount 6's radio box, the shell and final-flight prop boxes and the start button.
constexpr int kItemsDebugLoginX = 230;
constexpr int kItemsDebugLoginY = 560;
constexpr int kItemsUseMountX = 238;
constexpr int kItemsUseMountY = 300;
constexpr int kItemsMountSixX = 409;
constexpr int kItemsMountSixY = 389;
constexpr int kItemsShellX = 56;
constexpr int kItemsShellY = 556;
constexpr int kItemsFinalFlightX = 56;
constexpr int kItemsFinalFlightY = 604;
constexpr int kItemsStartX = 860;
constexpr int kItemsStartY = 520;

// The frame of the end of a hurt the script posts: well after the main run has begun.
constexpr int kItemsDeathFrame = 900;
// Screenshots: after the main run began (near frame 540), just before the hurt and just after it.
constexpr int kItemsStartShotFrame = 600;
constexpr int kItemsBeforeDeathShotFrame = 890;
constexpr int kItemsDeathShotFrame = 905;
// The sky blue of the item icons (the final flight's, the start rush's).
constexpr e2e::Rgb kItemsIconBlue{0x5B, 0xC0, 0xEB};

std::string ItemsTap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " touch-down 1" + at + std::to_string(frame + 3) + " touch-up 1" + at;
}

TEST(RunItemsE2ETest, TheDebugPagesShellIsUsedAtTheStartAndTheFinalFlightIsOfferedAtTheFirstDeath) {
    GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    const std::string startShot = dir.Path() + "/start.png";
    const std::string beforeShot = dir.Path() + "/before-death.png";
    const std::string deathShot = dir.Path() + "/death.png";
    const std::string script =
        ItemsTap(210, kItemsDebugLoginX, kItemsDebugLoginY) +
        ItemsTap(340, kItemsUseMountX, kItemsUseMountY) + ItemsTap(350, kItemsMountSixX, kItemsMountSixY) +
        ItemsTap(360, kItemsShellX, kItemsShellY) + ItemsTap(370, kItemsFinalFlightX, kItemsFinalFlightY) +
        ItemsTap(380, kItemsStartX, kItemsStartY) + std::to_string(kItemsStartShotFrame) + " screenshot " +
        startShot + "\n" + std::to_string(kItemsBeforeDeathShotFrame) + " screenshot " + beforeShot + "\n" +
        std::to_string(kItemsDeathFrame) + " post 5/173\n" + std::to_string(kItemsDeathShotFrame) +
        " screenshot " + deathShot + "\n" + std::to_string(kItemsDeathFrame + 20) + " quit\n";
    const e2e::RunResult run = e2e::RunHalvorn(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(server.Port()), "--debug-login",
                   "--fixed-step", "16", "--seed", "1", "--script", dir.Write("script.txt", script),
                   "--trace-events", dir.Path() + "/events.txt"}),
        {"HALVORN_AUTO_LOGIN=", "HALVORN_AUTO_RUN=0"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    // The page's start led into a run whose main part began.
    ASSERT_GT(e2e::FirstFrame(trace, "9/51", "FuncDebug"), 0) << run.err;
    const int begins = e2e::FirstFrame(trace, "5/174", "IngameUseItem");
    ASSERT_GT(begins, 0) << run.err;

    // At that frame the owned shell is used and its power-up slot (1) blinks on the display.
    EXPECT_EQ(e2e::FirstFrame(trace, "5/181", "IngameUseItem"), begins);
    EXPECT_EQ(e2e::FirstFrame(trace, "9/58", "SceneMenu"), begins);
    EXPECT_NE(run.err.find("InGameUseItemAIComp: power-up slot 1 blinks"), std::string::npos) << run.err;
    // Mount 6 brings a start rush of its own; the lucky slot stays as it is.
    EXPECT_EQ(e2e::FirstFrame(trace, "5/184", "IngameUseItem"), begins);
    EXPECT_EQ(run.err.find("InGameUseItemAIComp: power-up slot 0"), std::string::npos) << run.err;
    // No start flight was brought: nothing is offered at the start.
    EXPECT_EQ(e2e::FirstFrame(trace, "9/178", "SceneMenu"), kItemsDeathFrame);

    // The first death: the item question is answered yes, the rescue offer shows the final-flight
    // button (3) alone, and the scene objects stop meanwhile.
    EXPECT_EQ(e2e::FirstFrame(trace, "5/176", "Game"), kItemsDeathFrame);
    EXPECT_EQ(e2e::FirstFrame(trace, "5/177", "IngameUseItem"), kItemsDeathFrame);
    EXPECT_EQ(e2e::FirstFrame(trace, "5/107", "IngameUseItem"), kItemsDeathFrame);
    EXPECT_NE(run.err.find("InGameUseItemAIComp: offers buttons 3\n"), std::string::npos) << run.err;
    // The offer waits for the player: no revive offer yet.
    EXPECT_EQ(e2e::Count(trace, "9/383", "SceneMenu"), 0u);

    // On screen: at the start the level box (night with a cream edge, at 632..872 x 96..212) and the
    // shell's icon in power-up slot 1 ("SpecialProp2", 84..140 x 572..628, a cream shield on night);
    // the start rush's icon sits in slot 3 (212..268).
    const e2e::Png start = e2e::ReadPng(startShot);
    ASSERT_TRUE(start.ok) << run.err;
    e2e::ExpectSpots(start,
                     {{"level box", 820, 125, e2e::kNight},
                      {"level box's left edge", 634, 120, e2e::kCream},
                      {"level box's right edge", 869, 120, e2e::kCream},
                      {"shell icon's shield", 112, 600, e2e::kCream},
                      {"shell icon's ground", 87, 600, e2e::kNight},
                      {"start rush icon", 240, 600, kItemsIconBlue}},
                     "start");
    // At the first death the final-flight button (424..536 x 172..284: a cream square around the
    // blue icon) shows over the course, where there was none just before.
    const e2e::Png before = e2e::ReadPng(beforeShot);
    const e2e::Png death = e2e::ReadPng(deathShot);
    ASSERT_TRUE(before.ok) << run.err;
    ASSERT_TRUE(death.ok) << run.err;
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(before, 426, 228), e2e::kCream, 16)) << "no button before the death";
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(before, 480, 228), kItemsIconBlue, 16)) << "no button before the death";
    e2e::ExpectSpots(death,
                     {{"final-flight button's icon", 480, 228, kItemsIconBlue},
                      {"final-flight button's frame", 426, 228, e2e::kCream},
                      {"final-flight button's top", 440, 190, e2e::kCream},
                      {"shell icon's shield", 112, 600, e2e::kCream}},
                     "death");
}

} // namespace

} // namespace RunItemsE2ETestCases
