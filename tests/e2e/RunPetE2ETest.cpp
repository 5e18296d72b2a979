// Whole-program test of the run's pet: an online run of the peer's demo account takes the account's
// pet (type 25, which flies) into the run, where it hears the run-in like every other run entity.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RunPetE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// Seed 1 with 16 ms steps, never tapped: the run's world is loaded near frame 319 and the runner
// runs in soon after; 900 frames end the program before the runner's first death.
TEST(RunPetE2ETest, TheAccountsPetRunsAlong) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 900, tracePath, "")), {},
                     e2e::AutoRunHolds(peer, dir));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "PetManager: pet 25 runs along (FlyPet)"), 1u) << run.err;

    // The pet entity lives in the run's world: it hears the run-in's wait and start, in order.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    const int waits = e2e::FirstFrame(trace, "10/354", "FlyPet");
    const int starts = e2e::FirstFrame(trace, "10/355", "FlyPet");
    EXPECT_GT(waits, 0);
    EXPECT_GE(starts, waits);
    EXPECT_EQ(e2e::Count(trace, "10/354", "CrawlPet"), 0u);
}

} // namespace

} // namespace RunPetE2ETestCases
