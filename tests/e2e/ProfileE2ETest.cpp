// Whole-program test of the profile against the game-server peer's demo account: the account's
// data fills the profile at login, and the profile's heartbeat (command 1, every 60 s of the game's
// clock) goes out while a run is in progress. The minute's timing in and out of runs is the unit
// tests' (on the virtual clock); this run shows the real path once, kept short by pausing the run.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerAccount.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ProfileE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;

// Seed 1 with 16 ms steps, on a home that has seen the tutorial (no opening comic), through the hall
// and the preparation page: the run's world is loaded near frame 408 and the runner is in place near
// frame 557; paused there it never dies, and the clock steps 40 ms from frame 600 on. The heartbeat
// timer's first minute of the game's clock, which starts a little after the program, ends before the
// clock's 64th second.
// Up to where the game holds until the peer has caught up, and how often.
constexpr int kProfileLastHold = 590;
constexpr int kProfileEvery = 4;

TEST(ProfileE2ETest, TheDemoAccountFillsTheProfileAndAPausedRunBeatsAtItsMinute) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The login, the account's data and the run's start are a chain of answers that come in real
    // time: up to the run, the game holds every few frames until the peer has answered all it was
    // sent, so that the runner is in place at the same frame however slow the peer's thread.
    e2e::Started game;
    const std::vector<e2e::HoldRelease> holds = e2e::CaughtUpHolds(
        dir, "caught-up", game, peer.Port(), [&peer] { peer.Commands(); }, 2, kProfileLastHold,
        kProfileEvery);
    const std::string script =
        dir.Write("script.txt", e2e::WithHolds("598 key Escape\n" + e2e::LongStepLine(600), holds));
    game = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()),
                        "--server-login", "A1", "--fixed-step", "16", "--seed", "1", "--script", script,
                        "--frames", std::to_string(e2e::LongStepFrame(600, 64000))}));
    const e2e::RunResult run = e2e::WaitHalvornReleasing(game, holds);
    ASSERT_EQ(run.status, 0) << run.err;
    // What the run sent last (the run's beat) may still wait in the peer's socket.
    EXPECT_TRUE(e2e::WaitUntil([&peer] { return e2e::LoopbackDrained(peer.Port()); }));

    EXPECT_NE(
        run.err.find("SplashUIComp: the account's data is in: best score 12000, coins 1500, crystals 30, "
                     "wings 3 of 5 regenerating, login days 4, role 1, mount 1, pet 102, 2 pets owned"),
        std::string::npos)
        << run.err;

    // The connection beats once itself at the login; the profile beats only in the run.
    size_t beatsBefore = 0, beatsInRun = 0, settlements = 0;
    bool started = false;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
        if (frame.head.cmdId == 400 &&
            GameServerPeerCodec::Hex({frame.body.begin() + 4, frame.body.begin() + 8}) == "FFFFFFFF") {
            started = true;
        } else if (frame.head.cmdId == 1) {
            ++(started ? beatsInRun : beatsBefore);
        } else if (frame.head.cmdId == 114) {
            ++settlements;
        }
    }
    EXPECT_TRUE(started) << run.err;
    EXPECT_EQ(beatsBefore, 1u);
    EXPECT_EQ(beatsInRun, 1u);
    EXPECT_EQ(settlements, 0u) << "the run was still in progress";
}

} // namespace

} // namespace ProfileE2ETestCases
