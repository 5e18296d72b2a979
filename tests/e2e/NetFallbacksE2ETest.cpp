// Whole-program tests of what the game does when a server or an updated file says something it
// cannot use: an offer that announces a negative number of packages is an empty offer, and an
// updated game configuration that does not read gives way to the shipped one (in both the start-up
// moves on to the menus); a start of a run the game server refuses for a reason the menus do not
// know tells the player why, in English; and when the link drops and the server refuses the login
// that logs in again, the player is told and the game stops asking.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <string>
#include <vector>

namespace NetFallbacksE2ETestCases {

namespace {

// Runs the game until the start-up has built the menu world, then ends it.
e2e::RunResult RunToTheMenus(testsupport::TempDir& dir, std::vector<std::string> extra, bool& movedOn) {
    std::vector<std::string> args = {"--headless",
                                     "--fixed-step",
                                     "16",
                                     "--seed",
                                     "1",
                                     "--frames",
                                     "100000",
                                     "--trace-events",
                                     dir.Path() + "/events.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    e2e::Started started = e2e::StartHalvorn(dir, e2e::With(args));
    movedOn = e2e::WaitForOutput(started, "WorldLoader: building world 3");
    e2e::SignalHalvorn(started, SIGTERM);
    return e2e::WaitHalvorn(started);
}

TEST(NetFallbacksE2ETest, AnOfferOfANegativePackageCountEndsTheUpdateStep) {
    testpeers::UpdatePeerAnswer answer;
    answer.reply.packageCount = 0xFFFF; // -1 on the wire, and no package follows
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(answer);
    ASSERT_TRUE(updates.StartThread());

    testsupport::TempDir dir;
    bool movedOn = false;
    const e2e::RunResult run =
        RunToTheMenus(dir, {"--update-server", "127.0.0.1:" + std::to_string(updates.Port())}, movedOn);
    updates.Stop();
    ASSERT_TRUE(movedOn) << run.err;
    ASSERT_EQ(updates.Requests().size(), 1u) << run.err;
    // Nothing to install, nothing refused: the step ended with 10/359 and no box asked to retry.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_GT(e2e::FirstFrame(trace, "10/359", "Logo"), 0) << run.err;
    EXPECT_EQ(run.err.find("the update server answered"), std::string::npos) << run.err;
    EXPECT_TRUE(e2e::DialogMessages(run.err).empty()) << run.err;
}

TEST(NetFallbacksE2ETest, ADamagedUpdatedGameConfigurationGivesWayToTheShippedOne) {
    testsupport::TempDir dir;
    // An update installed for this very build, whose game configuration was cut short.
    dir.Write("home/Library/resourceVersion", "0.1.0.0\n");
    dir.Write("home/Library/Caches/Upgrade/Config/GameCore_Config.xml",
              "<?xml version=\"1.0\"?>\n<Data><Server>");
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "Config/GameCore_Config.xml\n");
    bool movedOn = false;
    const e2e::RunResult run = RunToTheMenus(dir, {}, movedOn);
    ASSERT_TRUE(movedOn) << run.err;
    EXPECT_NE(run.err.find(
                  "the update folder's Config/GameCore_Config.xml is refused (not readable as XML); the shipped "
                  "copy is read"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("built-in values kept"), std::string::npos) << run.err;
}

// The hall starts a run by itself (HALVORN_AUTO_RUN=1) and the peer refuses it.
TEST(NetFallbacksE2ETest, AStartRefusedForAnUnknownReasonTellsThePlayer) {
    for (const int32_t result : {7, -9}) {
        SCOPED_TRACE(result);
        testpeers::GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetStartResult(result);
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
        const e2e::RunResult run = e2e::RunReleasing(
            dir,
            e2e::With(e2e::OnlineRunArgs(peer.Port(), 600, dir.Path() + "/events.txt",
                                         dir.Write("script.txt", e2e::WithHolds("", holds)))),
            {"HALVORN_AUTO_RUN=1"}, holds);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("WorldLoader: building world 8"), std::string::npos) << "no run starts";
        const std::string told = "The server did not start this run.(" + std::to_string(result) + ")";
        const std::vector<std::string> shown = e2e::DialogMessages(run.err);
        EXPECT_NE(std::find(shown.begin(), shown.end(), told), shown.end()) << run.err;
        EXPECT_NE(run.err.find("the run's start ended without a run (" + std::to_string(result) + ")"),
                  std::string::npos)
            << run.err;
    }
}

// The hall starts a run by itself; the server closes the link on the start and refuses the next
// login with -3. Retrying the start logs in afresh, and the refusal shows as the kick-off in English
// instead of a retry box that comes back for ever.
TEST(NetFallbacksE2ETest, ALoginRefusedAfterTheLinkDroppedIsShownAndNotRetried) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    peer.CloseAfterCommand(400, 2); // the first spends none: the login's wing refresh
    peer.RefuseLoginsAfter(1, -3, "");
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The retry box's first button, tried every second until the box has come and gone.
    std::string script;
    for (int frame = 300; frame <= 1500; frame += 60) {
        script += std::to_string(frame) + " click btn_ok\n";
    }
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const e2e::RunResult run =
        e2e::RunReleasing(dir,
                          e2e::With(e2e::OnlineRunArgs(peer.Port(), 2400, dir.Path() + "/events.txt",
                                                       dir.Write("script.txt", e2e::WithHolds(script, holds)))),
                          {"HALVORN_AUTO_RUN=1"}, holds);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t logins = 0;
    for (const uint32_t command : peer.Commands()) {
        logins += command == 100 ? 1 : 0;
    }
    EXPECT_EQ(logins, 2u) << "the first login, then the one the retry started, and no more" << run.err;
    const std::vector<std::string> shown = e2e::DialogMessages(run.err);
    const std::string told = "Your account was logged in on another device.(-3)";
    EXPECT_NE(std::find(shown.begin(), shown.end(), told), shown.end()) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const e2e::TraceLine& line) {
        return line.event == "10/219";
    })) << run.err;
}

} // namespace

} // namespace NetFallbacksE2ETestCases
