// Whole-program tests of the run's input verbs and of what the results page shows: a click by name
// on the run's jump pad jumps as a finger would and `key Down` holds a slide as a player's press
// does; an online run's results count the final score up to the score the server was sent, and the
// hall's friends are still listed after it; offline, the best of the runs is kept across launches.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HttpTestPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace RunResultsE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerFrame;

// The numbers of the results page's last "final score ... best ..." line, or -1 each.
struct ResultsShown {
    long long finalScore = -1;
    long long best = -1;
};

ResultsShown LastResultsShown(const std::string& err) {
    ResultsShown shown;
    const std::string prefix = "ProfileGUI: result: final score ";
    const size_t at = err.rfind(prefix);
    if (at != std::string::npos) {
        std::sscanf(err.c_str() + at + prefix.size(), "%lld, best %lld", &shown.finalScore, &shown.best);
    }
    return shown;
}

// The last "final=" the peer read in a settlement (114), or -1.
long long SettledFinalScore(const std::vector<GameServerPeerFrame>& frames) {
    long long final = -1;
    for (const GameServerPeerFrame& frame : frames) {
        const std::string line = GameServerPeer::Describe(frame);
        const size_t at = line.find(" final=");
        if (frame.head.cmdId == 114 && line.find(" settle ") != std::string::npos &&
            at != std::string::npos) {
            final = std::atoll(line.c_str() + at + 7);
        }
    }
    return final;
}

// Seed 1, 16 ms steps: the runner is in place near frame 403 and, untouched, runs on until near
// frame 973. `key Down` holds the slide half for half a second of steps (32 of 16 ms), as a
// player's press does: the slide is pressed at once (10/337) and lifted 32 steps later (10/339). A
// click by name on the jump pad is a finger with an identity of its own: the runner jumps in that
// step (jump pressed, 10/336, and the jump's dust, 10/154).
TEST(RunResultsE2ETest, KeyDownHoldsASlideAndAClickOnTheJumpPadJumps) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "433 key Down\n"
                                                       "500 click TG_Jump\n"
                                                       "560 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    ASSERT_LT(e2e::FirstFrame(trace, "10/356", "Game"), 433) << "the run's main part starts before the input";

    EXPECT_EQ(e2e::Frames(trace, "10/337", "SceneMenu"), std::vector<int>{433});
    EXPECT_EQ(e2e::Frames(trace, "10/339", "SceneMenu"), std::vector<int>{433 + 32});

    EXPECT_NE(run.err.find("Script line 2: click TG_Jump at"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("IAManager: down id -1 "), std::string::npos) << "no touch without an identity";
    EXPECT_EQ(e2e::Frames(trace, "10/336", "SceneMenu"), std::vector<int>{500});
    EXPECT_EQ(e2e::FirstFrame(trace, "10/154", "SurroundEffect"), 500) << "the runner left the ground";
    EXPECT_EQ(run.err.find("GameAIComp: the runner died"), std::string::npos);
}

// The demo account's seeded run of 108 m (which passes the first friend, at 100 m) ended as a fall
// from frame 700 on, the settlement page shot as "results.png" at frame 1440 and left for the hall.
e2e::RunResult RunToResults(GameServerPeer& peer, const testsupport::TempDir& dir) {
    peer.UseDemoAccount();
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoCatalogue();
    config.common.value14 = 0; // the revive offer counts down instead of waiting for a tap
    peer.SetConfig(config);
    peer.SetOwnBestScore(1);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    e2e::WriteTutorialDone(dir);
    std::string lines;
    for (int frame = 700; frame <= 900; frame += 10) {
        lines += std::to_string(frame) + " end-run\n";
    }
    lines += "1440 screenshot " + dir.Path() + "/results.png\n";
    for (int frame = 1450; frame <= 1600; frame += 50) {
        lines += std::to_string(frame) + " click ReturnBtn\n";
    }
    const std::string script = dir.Write("script.txt", lines);
    const std::string tracePath = dir.Path() + "/events.txt";
    // The login's, the hall's and the start's answers.
    e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 1700, tracePath, script)), {},
                     e2e::AutoRunHolds(peer, dir));
    peer.Stop();
    return run;
}

// Seed 1 with 16 ms steps and no taps (as in the settlement tests, whose script ends the run as a
// fall from frame 700 on, once its main part is under way): the settlement page opens near frame
// 1090 and its count-up ends by itself; "ReturnBtn" then leads to the hall. The player's own best is 1, so the run makes a new
// record: the final score the page counted to is the one the server was sent in 114 and the new
// best. The server pushes the player's own record as a one-entry rank page when the run starts; the
// hall's classic list still shows a full first page of the friends after the run (the player, now
// ranked among them, included).
TEST(RunResultsE2ETest, AnOnlineRunCountsToTheSentScoreAndTheHallKeepsItsFriends) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const e2e::RunResult run = RunToResults(peer, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    const long long sent = SettledFinalScore(peer.Frames());
    ASSERT_GT(sent, 0) << run.err;
    const ResultsShown shown = LastResultsShown(run.err);
    EXPECT_EQ(shown.finalScore, sent) << run.err;
    EXPECT_EQ(shown.best, sent) << "a new best";
    // The page says one friend was passed, and the first of the four places shows that friend's
    // face (the plain face: the peer serves no pictures); the second place stays empty.
    const e2e::Png results = e2e::ReadPng(dir.Path() + "/results.png");
    ASSERT_TRUE(results.ok);
    EXPECT_GT(e2e::PixelsNear(results, e2e::kCoral, 240, 364, 318, 440, 40), 1000u) << "the first place's face";
    EXPECT_EQ(e2e::PixelsNear(results, e2e::kCoral, 336, 368, 408, 436, 40), 0u) << "the second place";

    const size_t hall = run.err.find("WorldLoader: building world 3", run.err.find("GameAIComp: run over:"));
    ASSERT_NE(hall, std::string::npos) << run.err;
    // The list as the hall shows it after the run (the last time its page was worked out).
    const std::string prefix = "RankModel: list ";
    const size_t listed = run.err.rfind(prefix);
    ASSERT_NE(listed, std::string::npos) << run.err;
    ASSERT_GT(listed, run.err.find("GameAIComp: run over:"));
    unsigned entries = 0, onPage = 0;
    ASSERT_EQ(std::sscanf(run.err.c_str() + listed + prefix.size(), "%u entries, %u on the page", &entries,
                          &onPage),
              2);
    EXPECT_GE(entries, 31u) << "the first page of friends and the player";
    EXPECT_EQ(onPage, 30u) << "a full first page";
}

// With the friends' pictures on a picture server, the server names the friends a run may overtake
// with them at its start, and the place of the friend the run passed shows that friend's own
// picture (the picture server's grey), not the plain face every place would share.
TEST(RunResultsE2ETest, APassedFriendsPlaceShowsThatFriendsOwnPicture) {
    testpeers::HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    pictures.SetPicture("friend01", testpeers::HttpTestPeer::Picture::Png, 8);
    GameServerPeer peer;
    peer.SetFriendPictures(pictures.Url("/picture"));
    testsupport::TempDir dir;
    const e2e::RunResult run = RunToResults(peer, dir);
    pictures.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png results = e2e::ReadPng(dir.Path() + "/results.png");
    ASSERT_TRUE(results.ok);
    EXPECT_GT(e2e::PixelsNear(results, e2e::Rgb{0x83, 0x83, 0x83}, 240, 364, 318, 440, 6), 1000u)
        << "the friend's own picture in the first place";
    EXPECT_LT(e2e::PixelsNear(results, e2e::kCoral, 240, 364, 318, 440, 40), 100u) << "the plain face";
}

// Offline (the debug login, seed 1, 16 ms steps) the runner is in place near frame 403; the script
// ends the run as a fall at frame 500, and the results page counts up by frame 1062 (left alone, the
// runner dies near frame 878 and the page counts up by 1440: the same 560 frames after the death).
// There is no rank entry to hold a best: the page keeps the best of the offline runs in the home, so
// "Best" shows the run's final score, and still does on a second launch of the same home.
TEST(RunResultsE2ETest, TheOfflineBestIsShownAndKeptAcrossLaunches) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "500 end-run\n1052 click MainPanel\n1082 quit\n");
    const std::vector<std::string> args =
        e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script});
    const e2e::RunResult first = e2e::RunHalvorn(dir, args);
    ASSERT_EQ(first.status, 0) << first.err;
    const ResultsShown firstShown = LastResultsShown(first.err);
    ASSERT_GT(firstShown.finalScore, 0) << first.err;
    EXPECT_EQ(firstShown.best, firstShown.finalScore);

    const e2e::RunResult second = e2e::RunHalvorn(dir, args);
    ASSERT_EQ(second.status, 0) << second.err;
    const ResultsShown secondShown = LastResultsShown(second.err);
    ASSERT_GT(secondShown.finalScore, 0) << second.err;
    EXPECT_EQ(secondShown.best, std::max(firstShown.finalScore, secondShown.finalScore));
}

} // namespace

} // namespace RunResultsE2ETestCases
