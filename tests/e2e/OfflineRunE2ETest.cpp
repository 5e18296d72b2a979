// Whole-program test of one offline run from its world to the next: the run world is built, the
// intro plays (comic, crossing character, the runner's run-in), the runner runs untouched until it
// dies, the revive offer times out, the run slows to a stop over two seconds and the settlement page
// shows the result; its way back leads to the main menu's world (and so into the next run). The run's summary line agrees with what the event trace shows.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace OfflineRunE2ETestCases {

namespace {

using e2e::TraceLine;
using e2e::ParseTrace;
using e2e::FirstAppearances;
using e2e::FirstFrame;
using e2e::Count;

struct Summary {
    bool ok = false;
    unsigned distance = 0, score = 0, finalScore = 0, coins = 0, deaths = 0;
};

Summary ReadSummary(const std::string& log) {
    Summary s;
    const size_t at = log.find("GameAIComp: run over: ");
    if (at != std::string::npos) {
        s.ok = std::sscanf(log.c_str() + at,
                           "GameAIComp: run over: distance %u m, score %u, final score %u, coins %u, deaths %u",
                           &s.distance, &s.score, &s.finalScore, &s.coins, &s.deaths) == 5;
    }
    return s;
}

// Seed 1 with 16 ms steps: the run world is built at frame 249, the runner is in place near frame
// 403 and, never tapped, is pushed off the screen by a box near frame 973; the revive offer's five
// seconds and the two-second slow-down bring the settlement page near frame 1413. Its way back
// ("ReturnBtn") lies at (230..410, 560..624) on the 960 x 640 screen.
TEST(OfflineRunE2ETest, OneRunFromItsWorldToTheSettlementAndBackToTheMenu) {
    testsupport::TempDir dir;
    const std::string comic = dir.Path() + "/comic.png";
    const std::string opening = dir.Path() + "/opening.png";
    const std::string offer = dir.Path() + "/offer.png";
    const std::string shot = dir.Path() + "/settlement.png";
    const std::string script = dir.Write("script.txt", "273 screenshot " + comic + "\n"
                                                       "433 screenshot " + opening + "\n"
                                                       "1043 screenshot " + offer + "\n"
                                                       "1463 screenshot " + shot + "\n"
                                                       "1468 touch-down 3 320 592\n"
                                                       "1471 touch-up 3 320 592\n"
                                                       "1523 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                               "--script", script, "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    ASSERT_FALSE(trace.empty());

    // The worlds: the run's world is built, and the settlement page's way out builds the main menu's.
    const size_t world8 = run.err.find("WorldLoader: building world 8");
    const size_t over = run.err.find("GameAIComp: run over:");
    const size_t world3 = run.err.rfind("WorldLoader: building world 3");
    ASSERT_NE(world8, std::string::npos) << run.err;
    ASSERT_NE(over, std::string::npos) << run.err;
    ASSERT_NE(world3, std::string::npos) << run.err;
    EXPECT_LT(world8, over);
    EXPECT_LT(over, world3);

    // The run's steps in order: start, intro (run-in begins, comic shown, comic ended, runner runs
    // in, runner in place), the main game, the end of the death, the saving-item question, the
    // revive offer, its refusal, the game-over sound that opens the slow-down, the settlement page,
    // leaving it, and the main menu's world built.
    const std::vector<std::string> golden = {"5/52",  "10/354", "10/357", "10/358", "10/355",
                                             "10/356", "5/174", "5/173",  "5/176",  "9/383",
                                             "5/385", "10/351", "10/109", "10/64",  "10/29"};
    EXPECT_EQ(FirstAppearances(trace, golden.front(), std::set<std::string>(golden.begin(), golden.end())), golden);
    // Nothing bought a revive and nothing saved the runner.
    EXPECT_EQ(Count(trace, "5/384", "Game"), 0u);
    EXPECT_EQ(Count(trace, "5/177", "Game"), 0u);

    // The page asked for is the settlement page (type 3): its owner is handed the show request.
    const int settlement = FirstFrame(trace, "10/109", "MainSceneGUIMgr");
    EXPECT_EQ(FirstFrame(trace, "10/40", "Profile"), settlement);
    // The slow-down lasts two seconds of 16 ms frames from the refusal to the settlement.
    const int refused = FirstFrame(trace, "5/385", "Game");
    ASSERT_GT(refused, 0);
    EXPECT_EQ(settlement - refused, 125);

    // The summary agrees with the trace: the display hears of the distance once a metre of scroll
    // (the runner's own distance, which stops growing while a box holds it back), one death, and
    // the final score is 12 points a metre plus the run's score (offline, no score additions).
    const Summary summary = ReadSummary(run.err);
    ASSERT_TRUE(summary.ok) << run.err;
    EXPECT_GT(summary.distance, 20u);
    EXPECT_LE(summary.distance, Count(trace, "9/82", "SceneMenu"));
    EXPECT_EQ(summary.deaths, Count(trace, "5/173", "Game"));
    EXPECT_EQ(summary.deaths, 1u);
    EXPECT_GT(summary.score, 0u);
    EXPECT_EQ(summary.finalScore, summary.distance * 12 + summary.score);
    EXPECT_EQ(summary.coins, summary.score / 100);
    // Stars were collected on the way (each star taken reaches the display).
    EXPECT_GT(Count(trace, "10/155", "SceneMenu"), 0u);

    // The comic is up at frame 273: its first panel's sun, at (248, 168), is drawn over the panel.
    const e2e::Png comicPng = e2e::ReadPng(comic);
    ASSERT_TRUE(comicPng.ok);
    EXPECT_TRUE(e2e::Near(e2e::PixelAt(comicPng, 248, 168), e2e::kSun, 24));

    // The running display opens with the level box, top right beside the banners: a night-filled
    // panel (636..868, 100..208) with the role's level and bonuses; at the revive offer it is long
    // gone.
    const e2e::Png openingPng = e2e::ReadPng(opening);
    ASSERT_TRUE(openingPng.ok);
    const auto nightShare = [](const e2e::Png& picture) {
        size_t night = 0, all = 0;
        for (uint32_t y = 100; y < 208; y += 4) {
            for (uint32_t x = 636; x < 868; x += 4) {
                night += e2e::Near(e2e::PixelAt(picture, x, y), e2e::kNight, 12) ? 1 : 0;
                ++all;
            }
        }
        return static_cast<double>(night) / static_cast<double>(all);
    };
    EXPECT_GT(nightShare(openingPng), 0.6);

    // While the revive offer waits, the game is not updated and its last picture stays: the death's
    // scene shake is over, so the backdrop's sky reaches both edges of the screen, with no strip of
    // the clear colour beside it.
    const e2e::Png offerPng = e2e::ReadPng(offer);
    ASSERT_TRUE(offerPng.ok);
    EXPECT_LT(nightShare(offerPng), 0.3);
    for (uint32_t y : {20u, 150u, 300u}) {
        for (uint32_t x : {0u, 4u, offerPng.width - 5, offerPng.width - 1}) {
            EXPECT_FALSE(e2e::Near(e2e::PixelAt(offerPng, x, y), e2e::Rgb{0, 0, 0}, 4)) << "at " << x << ", " << y;
        }
    }

    // The settlement page is on screen: its night panel in the middle of the screen, clear of its
    // labels.
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    EXPECT_TRUE(e2e::Near(e2e::PixelAt(png, 700, 300), e2e::kNight, 16));
}

// Two runs of one launch, seed 1: the first runner is in place at frame 402. Two deaths are posted
// (5/173, the end of a hurt); each offers a revive whose accept button, at (320..470, 316..372),
// buys it: both revives a run may have. The pause page (5/85) then quits the run through its quit
// button at (320..640, 390..450). The quit settles the run before the main menu's world is built,
// and that world leads into the second run (runner in place near frame 805), whose first death
// again offers a revive.
TEST(OfflineRunE2ETest, AQuitRunIsSettledAndTheNextRunOffersARevive) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "443 post 5/173\n"
                                                       "463 touch-down 3 395 344\n"
                                                       "465 touch-up 3 395 344\n"
                                                       "483 post 5/173\n"
                                                       "503 touch-down 3 395 344\n"
                                                       "505 touch-up 3 395 344\n"
                                                       "523 post 5/85\n"
                                                       "543 touch-down 3 480 420\n"
                                                       "545 touch-up 3 480 420\n"
                                                       "843 post 5/173\n"
                                                       "853 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                               "--script", script, "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));

    // Both revives of the first run were bought, then the pause page quit it.
    EXPECT_EQ(Count(trace, "5/384", "Game"), 2u);
    const int quit = FirstFrame(trace, "5/90", "Game");
    ASSERT_GT(quit, 0);
    // The run was settled on the way out, with the distance it had run, before the next world.
    const size_t over = run.err.find("GameAIComp: run over:");
    const size_t menu = run.err.find("WorldLoader: building world 3", run.err.find("WorldLoader: building world 8"));
    ASSERT_NE(over, std::string::npos) << run.err;
    ASSERT_NE(menu, std::string::npos) << run.err;
    EXPECT_LT(over, menu);
    const Summary summary = ReadSummary(run.err);
    ASSERT_TRUE(summary.ok) << run.err;
    const std::vector<int> metres = e2e::Frames(trace, "9/82", "SceneMenu");
    const size_t metresBeforeQuit =
        static_cast<size_t>(std::count_if(metres.begin(), metres.end(), [quit](int f) { return f < quit; }));
    // It ran for a while: the display heard of many metres, and the summary has a distance.
    EXPECT_GE(metresBeforeQuit, 10u);
    EXPECT_GT(summary.distance, 0u);
    EXPECT_EQ(summary.finalScore, summary.distance * 12 + summary.score);
    // No settlement page: the quit goes straight to the menus.
    EXPECT_EQ(Count(trace, "10/40", "Profile"), 0u);

    // The second run starts and its first death offers a revive again.
    const std::vector<int> starts = e2e::Frames(trace, "5/52", "Game");
    ASSERT_EQ(starts.size(), 2u);
    const std::vector<int> offers = e2e::Frames(trace, "9/383", "SceneMenu");
    EXPECT_EQ(std::count_if(offers.begin(), offers.end(), [&](int f) { return f < starts[1]; }), 2);
    EXPECT_EQ(std::count_if(offers.begin(), offers.end(), [&](int f) { return f >= starts[1]; }), 1);
}

} // namespace

} // namespace OfflineRunE2ETestCases
