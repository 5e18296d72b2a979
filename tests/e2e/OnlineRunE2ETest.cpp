// Whole-program test of an online run against the game-server peer: the start of the run goes to
// the server before the run's world is built, the settlement carries the run's results, its answer
// leads to the settlement page, and the server's pushes reach the game (coins, a kick-off).

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace OnlineRunE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;
using testpeers::PeerPile;

std::vector<std::string> OnlineArgs(const GameServerPeer& peer, const std::string& tracePath,
                                    const char* frames) {
    return e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()), "--server-login",
                      "runner", "--fixed-step", "16", "--seed", "1", "--frames", frames, "--trace-events",
                      tracePath});
}

uint32_t AttributeOf(const PeerPile& pile, uint32_t id) {
    for (const auto& attribute : pile.attributes) {
        if (attribute.first == id) {
            return attribute.second;
        }
    }
    return ~0u;
}

// Seed 1 with 16 ms steps, never tapped: the account's shell and start flight are used as the main
// run begins (its configuration uses items at once), so the runner dies near frame 1199 and, once the
// revive offer has counted down, the settlement page follows near frame 1388 (as offline, later: the
// saved login is replayed after the logo, and the main menu's world follows a second after the logo
// ended; the home has seen the tutorial, so no opening comic comes first).
TEST(OnlineRunE2ETest, StartAndSettlementGoThroughTheServer) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string tracePath = dir.Path() + "/events.txt";
    // The settlement goes out and is answered at frame 1448 on an idle machine.
    const e2e::RunResult run =
        e2e::RunHeld(dir, OnlineArgs(peer, tracePath, "1829"), {}, e2e::AutoRunHolds(peer, dir, 1452));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    // The start went out before the run's world was built, and the run began on its answer.
    const std::vector<GameServerPeerFrame> frames = peer.Frames();
    std::vector<GameServerPeerFrame> starts, settlements;
    for (const GameServerPeerFrame& frame : frames) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
        // A 400 that spends a wing (ticketChange -1) starts a run; the login's refreshes spend none.
        if (frame.head.cmdId == 400 &&
            GameServerPeerCodec::Hex({frame.body.begin() + 4, frame.body.begin() + 8}) == "FFFFFFFF") {
            starts.push_back(frame);
        } else if (frame.head.cmdId == 114) {
            settlements.push_back(frame);
        }
    }
    ASSERT_EQ(starts.size(), 1u) << run.err;
    EXPECT_EQ(GameServerPeerCodec::Hex({starts[0].body.begin(), starts[0].body.begin() + 8}),
              "00000000FFFFFFFF");
    const int accepted = e2e::FirstFrame(trace, "10/220", "MainMenu");
    ASSERT_GT(accepted, 0);
    EXPECT_NE(run.err.find("WorldLoader: building world 8"), std::string::npos) << run.err;

    // The settlement's first pile (type 1) carries the distance and score of the summary line.
    unsigned distance = 0, score = 0;
    const size_t over = run.err.find("GameAIComp: run over: ");
    ASSERT_NE(over, std::string::npos) << run.err;
    ASSERT_EQ(std::sscanf(run.err.c_str() + over, "GameAIComp: run over: distance %u m, score %u", &distance,
                          &score),
              2);
    ASSERT_EQ(settlements.size(), 1u) << run.err;
    std::vector<PeerPile> piles;
    ASSERT_TRUE(
        GameServerPeerCodec::ReadWarehouse(settlements[0].body.data(), settlements[0].body.size(), piles));
    ASSERT_FALSE(piles.empty());
    EXPECT_EQ(piles[0].type, 1u);
    EXPECT_EQ(AttributeOf(piles[0], 1), distance);
    EXPECT_EQ(AttributeOf(piles[0], 2), score);

    // Its answer leads to the settlement page, after the settlement event.
    const int settled = e2e::FirstFrame(trace, "10/215", "Game");
    ASSERT_GT(settled, accepted);
    EXPECT_GE(e2e::FirstFrame(trace, "10/109", "MainSceneGUIMgr"), settled);
}

// Pushed once the run's world is loaded (near frame 319): the account's coins, whose change reaches
// the run's entities; then a kick-off, which reaches the run too: it pauses and shows the account
// text with its code, and the runner, who would die near frame 1199, never does.
TEST(OnlineRunE2ETest, PushedCoinsAndKickOffReachTheRun) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string tracePath = dir.Path() + "/events.txt";
    e2e::Started started = e2e::StartHalvorn(dir, OnlineArgs(peer, tracePath, "1309"));
    ASSERT_TRUE(e2e::WaitForOutput(started, "WorldLoader: world 8 loaded"));
    peer.Push(4, GameServerPeerCodec::WarehouseBody({PeerPile{20, {{0, 1234}}}}));
    peer.Push(2, GameServerPeerCodec::KickBody(-3, 0));
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    const int coins = e2e::FirstFrame(trace, "10/313", "Game");
    EXPECT_GT(coins, 0) << "the coins' change reached the run";
    EXPECT_EQ(e2e::Count(trace, "10/219", "Game"), 1u);
    EXPECT_GE(e2e::FirstFrame(trace, "10/219", "Game"), coins);
    EXPECT_NE(run.err.find("(-3)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("GameAIComp: the runner died"), std::string::npos) << "the run stays paused";
}

} // namespace

} // namespace OnlineRunE2ETestCases
