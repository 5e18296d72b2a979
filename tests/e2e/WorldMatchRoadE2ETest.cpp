// Whole-program test of a world match played to its end on the demo account's own match, online
// against the game-server peer: the arena's first enter button, the preparation page's start, the
// match start page with the player's role, the run (ended by the script), its settlement, the
// waiting page with the run's score, the server's settlement on the result page, back to the
// arena, whose history first shows the match's result again and takes its reward (541).

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace WorldMatchRoadE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// The number a log line of the form "<prefix><number>" carries; -1 when there is none.
long long LoggedNumber(const std::string& err, const std::string& prefix) {
    const size_t at = err.find(prefix);
    return at == std::string::npos ? -1 : std::atoll(err.c_str() + at + prefix.size());
}

TEST(WorldMatchRoadE2ETest, AWorldMatchEndsWithTheRunsScoreTheServersWinnerAndItsRewardTaken) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The waiting page's first poll still hears "run ended"; its next, 5 s later, the settlement.
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                       "440 click PVP_Button\n"
                                                       "500 click Btn_Back\n"
                                                       "560 click Btn_WorldClassic\n"
                                                       "660 click Btn_enter_1\n"
                                                       "780 click StartButton\n"
                                                       "860 screenshot " +
                                                           shots +
                                                           "start.png\n"
                                                           "1250 end-run\n"
                                                           "1260 end-run\n"
                                                           "1270 end-run\n"
                                                           "1956 click ReturnBtn\n"
                                                           "2040 screenshot " +
                                                           shots +
                                                           "waiting.png\n"
                                                           "2456 screenshot " +
                                                           shots +
                                                           "result.png\n"
                                                           "2506 click Btn_Confirm\n"
                                                           "2700 click Btn_ChallengeList\n"
                                                           "2800 screenshot " +
                                                           shots +
                                                           "due.png\n"
                                                           "2850 click Btn_Confirm\n"
                                                           "2980 screenshot " +
                                                           shots + "history.png\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 3000, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    // The match start page draws the player's own role on the player's side.
    EXPECT_NE(run.err.find("PvpStartGUIImpl: side 0 shows role "), std::string::npos) << run.err;

    // The waiting page shows the score of the run just played, which the server then counts.
    const long long finalScore = LoggedNumber(run.err, ", final score ");
    ASSERT_GT(finalScore, 0) << run.err;
    EXPECT_EQ(LoggedNumber(run.err, "PvpWaitingGUIImpl: the player's score "), finalScore) << run.err;

    // The result in the run: the server's winner (the player beat the rival's 1500 or not) and
    // both scores, the rival's distance; then the same match again from the history.
    const std::string winner = finalScore >= 1500 ? "runner" : "stranger01";
    const std::regex result("PvpResultGUIImpl: winner \"" + winner + "\", scores " +
                            std::to_string(finalScore) + " and 1500, distances [0-9]+ and 180");
    std::vector<std::string> shown;
    for (std::sregex_iterator it(run.err.begin(), run.err.end(), result), end; it != end; ++it) {
        shown.push_back(it->str());
    }
    EXPECT_EQ(shown.size(), 2u) << "in the run and from the history\n" << run.err;

    // Taking the result from the history takes its reward.
    EXPECT_EQ(peer.WorldRewardsTaken(), std::vector<uint64_t>{4242}) << run.err;
    EXPECT_EQ(run.err.find("The server did not answer in time"), std::string::npos) << run.err;

    for (const char* name : {"start", "waiting", "result", "due", "history"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(e2e::ReadPng(shots + name + ".png").ok) << run.err;
    }
    const e2e::Png history = e2e::ReadPng(shots + "history.png");
    ASSERT_TRUE(history.ok);
    // The history's plate under its rows, and its close button.
    e2e::ExpectSpots(history, {{"the history's plate", 400, 450, e2e::kCream}}, "history");
    EXPECT_GT(e2e::PixelsNear(history, e2e::kCoral, 380, 558, 580, 618, 12), 5000u) << "the close button";
}

} // namespace

} // namespace WorldMatchRoadE2ETestCases
