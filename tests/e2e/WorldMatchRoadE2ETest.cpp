// Whole-program test of a world match played to its end on the demo account's own match, online
// against the game-server peer: the arena's first enter button, the preparation page's start, the
// match start page with the player's role, the run (ended by the script), its settlement, the
// waiting page with the run's score, the server's settlement on the result page, whose confirm
// takes the match's reward (541) before the run leaves for the arena, whose history then lists the
// match as settled instead of showing its result a second time.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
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

// The demo rival's run (1500 points, 180 m), against which the run just played is counted, and a
// rival every run beats (100 points), so that a won match is paid whatever the run's score.
TEST(WorldMatchRoadE2ETest, AWorldMatchEndsWithTheRunsScoreTheServersWinnerAndItsRewardTaken) {
    for (uint32_t rivalScore : {1500u, 100u}) {
        SCOPED_TRACE(rivalScore);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetNotices({});
        testpeers::PeerMatchStep counted = testpeers::GameServerPeerWorldMatch::CountedStep();
        counted.outcome[2] = rivalScore;
        peer.SetMatchStatusWalk(testpeers::GameServerPeerWorldMatch::WalkTo(counted));
        // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
        testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
        config.common.value14 = 0;
        peer.SetConfig(config);
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        const std::string shots = dir.Path() + "/";
        // The friend result still due closes by its back button (its loser's 10 coins and 30 points
        // paid). Escape while the heart flies and while the match start page is up changes nothing.
        // The waiting page's first poll still hears "run ended"; its next, 5 s later, the settlement.
        // The confirm of the history's result (2850) finds none: the run's confirm settled it.
        const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                           "440 click PVP_Button\n"
                                                           "500 click Btn_Back\n"
                                                           "560 click Btn_WorldClassic\n"
                                                           "660 click Btn_enter_1\n"
                                                           "780 click StartButton\n"
                                                           "820 key Escape\n"
                                                           "860 screenshot " +
                                                               shots +
                                                               "start.png\n"
                                                               "900 key Escape\n"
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
                                                               "2656 screenshot " +
                                                               shots +
                                                               "arena.png\n"
                                                               "2700 click Btn_ChallengeList\n"
                                                               "2850 click Btn_Confirm\n"
                                                               "2980 screenshot " +
                                                               shots + "history.png\n");
        // The run holds for each answer a later line needs: the login's, the hall's and the friend
        // result's; the preparation page's start (400), the start page's application (530) and its
        // status checks (532) until the rival is found, the run's report with the next check, the
        // waiting page's two polls, the reward (541) and the arena's history (539).
        const auto held = [&](int frame, uint32_t command, size_t count) {
            return e2e::PeerHold(peer, dir, frame, {command}, count);
        };
        const std::vector<e2e::HoldRelease> holds =
            e2e::AndHolds(e2e::MatchWayHolds(peer, dir),
                          {held(800, 400, 2), held(888, 530, 1), held(890, 532, 1), held(1975, 532, 2),
                           held(2200, 532, 3), held(2400, 532, 4), held(2520, 541, 1), held(2720, 539, 2)});
        const e2e::RunResult run = e2e::RunHeld(
            dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 3000, dir.Path() + "/events.txt", script)),
            {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;

        // Escape leaves a started run alone (the heart flying, then the match start page).
        EXPECT_EQ(e2e::CountLines(run.err, "a run is on its way; the way back waits for it"), 2u) << run.err;
        // The match start page draws the player's own role on the player's side.
        EXPECT_NE(run.err.find("PvpStartGUIImpl: side 0 shows role "), std::string::npos) << run.err;

        // The waiting page shows the score of the run just played, which the server then counts.
        const long long finalScore = LoggedNumber(run.err, ", final score ");
        ASSERT_GT(finalScore, 0) << run.err;
        EXPECT_EQ(LoggedNumber(run.err, "PvpWaitingGUIImpl: the player's score "), finalScore) << run.err;

        // The result in the run: the server's winner (the player beat the rival's score or not) and
        // both scores, the rival's distance; shown once, the history then holding it as settled.
        const bool won = finalScore >= rivalScore;
        const std::string winner = won ? "runner" : "stranger01";
        const std::regex result("PvpResultGUIImpl: winner \"" + winner + "\", scores " +
                                std::to_string(finalScore) + " and " + std::to_string(rivalScore) +
                                ", distances [0-9]+ and 180");
        std::vector<std::string> shown;
        for (std::sregex_iterator it(run.err.begin(), run.err.end(), result), end; it != end; ++it) {
            shown.push_back(it->str());
        }
        EXPECT_EQ(shown.size(), 1u) << "in the run only\n" << run.err;

        // Confirming the result in the run takes its reward, before the arena's history is asked for;
        // the arena opened from the run opens no history by itself.
        EXPECT_EQ(peer.WorldRewardsTaken(), std::vector<uint64_t>{4242}) << run.err;
        const std::vector<uint32_t> commands = peer.Commands();
        const auto taken = std::find(commands.begin(), commands.end(), 541u);
        const auto asked = std::find(commands.rbegin(), commands.rend(), 539u);
        ASSERT_NE(taken, commands.end());
        ASSERT_NE(asked, commands.rend());
        EXPECT_LT(taken - commands.begin(), commands.rend() - asked - 1) << "541 before the history's 539";
        EXPECT_EQ(e2e::CountLines(run.err, "WorldBattleEntranGUIImpl: the history shows"), 1u) << run.err;
        EXPECT_EQ(run.err.find("The server did not answer in time"), std::string::npos) << run.err;

        // The purse: 1500 coins and the friend result's 10, less the stake of 500; a won match brings
        // the prize (twice the stake less the cut of 100) and the arena's points to the friend
        // result's 30.
        constexpr uint32_t kBefore = 1500 + 10 - 500;
        EXPECT_GE(peer.Purse().first, won ? kBefore + 900 : kBefore) << run.err;
        if (won) {
            EXPECT_GT(peer.PointMallPoints(), 30u) << run.err;
        } else {
            EXPECT_EQ(peer.PointMallPoints(), 30u) << run.err;
        }

        for (const char* name : {"start", "waiting", "result", "arena", "history"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(e2e::ReadPng(shots + name + ".png").ok) << run.err;
        }
        const e2e::Png history = e2e::ReadPng(shots + "history.png");
        ASSERT_TRUE(history.ok);
        // The history's plate under its rows, and its close button.
        e2e::ExpectSpots(history, {{"the history's plate", 400, 450, e2e::kCream}}, "history");
        EXPECT_GT(e2e::PixelsNear(history, e2e::kCoral, 380, 558, 580, 618, 12), 5000u) << "the close button";
    }
}

} // namespace

} // namespace WorldMatchRoadE2ETestCases
