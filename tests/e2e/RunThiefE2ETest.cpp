// Whole-program test of the thief in an online run against the game-server peer: the server's
// thief pile (70) precedes the start of the run; past the thief's distance the camera warns
// (10/148), the running display lets the thief in when its warning is over (10/149), and the
// runner, who is faster, catches it; the thief leaves after its catch animation (10/150) and the
// settlement reports the catch.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace RunThiefE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;
using testpeers::PeerPile;

// The value of attribute id in the pile; absent, all bits set.
uint32_t ThiefAttribute(const PeerPile& pile, uint32_t id) {
    const auto found = std::find_if(pile.attributes.begin(), pile.attributes.end(),
                                    [id](const std::pair<uint32_t, uint32_t>& a) { return a.first == id; });
    return found != pile.attributes.end() ? found->second : ~0u;
}

// An online run of frames steps against the demo account (the home has seen the tutorial), its
// event trace parsed into trace; the run holds for the login's, the hall's and the start's answers
// and, when settledFrame is not 0, for the settlement's there.
e2e::RunResult RunOnline(GameServerPeer& peer, int frames, std::vector<e2e::TraceLine>& trace,
                         int settledFrame = 0) {
    peer.UseDemoAccount();
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    if (!peer.StartThread()) {
        return {};
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt"), {},
                     e2e::AutoRunHolds(peer, dir, settledFrame));
    trace = e2e::ParseTrace(dir.Read("events.txt"));
    return run;
}

// Seed 1 with 16 ms steps, never tapped: the start is accepted near frame 367, the thief is announced
// near 566, let in near 667 and gone near 877; the runner dies near frame 1425 and the settlement
// goes out near 1614 (the revive offer counts down first). A thief at 5 m, 300 px/s slower than the
// runner and never sprinting away, is caught well before.
TEST(RunThiefE2ETest, TheServersThiefIsAnnouncedLetInAndCaught) {
    GameServerPeer peer;
    testpeers::PeerThief thief;
    thief.distance = 5;
    thief.slowdown = 300;
    thief.attempts = 0;
    thief.amount = 1000;
    peer.EnableThief(thief);
    std::vector<e2e::TraceLine> trace;
    const e2e::RunResult run = RunOnline(peer, 1709, trace, 1690);
    ASSERT_EQ(run.status, 0) << run.err;

    const int accepted = e2e::FirstFrame(trace, "10/220", "MainMenu");
    ASSERT_GT(accepted, 0) << run.err;
    const int warned = e2e::FirstFrame(trace, "10/148", "Game");
    const int entered = e2e::FirstFrame(trace, "10/149", "Game");
    const int left = e2e::FirstFrame(trace, "10/150", "Game");
    ASSERT_GT(warned, accepted) << run.err;
    ASSERT_GE(entered, warned) << "let in once the warning has played";
    ASSERT_GT(left, entered) << "caught and gone";
    EXPECT_EQ(e2e::Count(trace, "10/148", "Game"), 1u);
    EXPECT_EQ(e2e::Count(trace, "10/149", "Game"), 1u);
    EXPECT_EQ(e2e::Count(trace, "10/150", "Game"), 1u);
    EXPECT_EQ(e2e::Count(trace, "10/151", "Game"), 0u) << "no attempts, no sprint";
    // The catch's points were shown before the thief left.
    const int shown = e2e::FirstFrame(trace, "10/168", "Game");
    EXPECT_GT(shown, entered);
    EXPECT_LE(shown, left);

    // The settlement reports the catch in its run context: attributes 38 (caught) and 39 (the
    // distance of the catch).
    std::vector<PeerPile> piles;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == 114) {
            ASSERT_TRUE(GameServerPeerCodec::ReadWarehouse(frame.body.data(), frame.body.size(), piles));
        }
    }
    const auto context = std::find_if(piles.begin(), piles.end(),
                                      [](const PeerPile& pile) { return ThiefAttribute(pile, 38) != ~0u; });
    ASSERT_NE(context, piles.end()) << run.err;
    EXPECT_EQ(ThiefAttribute(*context, 38), 1u);
    EXPECT_GE(ThiefAttribute(*context, 39), thief.distance);
    EXPECT_NE(ThiefAttribute(*context, 39), ~0u);
}

// Without the server's thief pile no run has a thief: no warning, no thief.
TEST(RunThiefE2ETest, WithoutTheServersThiefThereIsNone) {
    GameServerPeer peer;
    std::vector<e2e::TraceLine> trace;
    const e2e::RunResult run = RunOnline(peer, 1000, trace);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GT(e2e::FirstFrame(trace, "10/220", "MainMenu"), 0) << run.err;
    EXPECT_EQ(e2e::Count(trace, "10/148", "Game"), 0u);
    EXPECT_EQ(e2e::Count(trace, "10/149", "Game"), 0u);
}

} // namespace

} // namespace RunThiefE2ETestCases
