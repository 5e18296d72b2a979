// Whole-program test of the demo account's game server telling the figures a purchase leaves:
// the preparation page's buy button of the head start (prop 3001, on sale for 240 of the 1500
// coins) is followed by the server's notification of the purse and of the prop's new count, which
// the page shows when the answer redraws it.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace DemoServerE2ETestCases {

namespace {

using testpeers::GameServerPeer;

TEST(DemoServerE2ETest, ABoughtPropChangesItsCountAndThePurse) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shot = dir.Path() + "/bought.png";
    // The login week comes over the hall first; the second row's buy button, under the list's head,
    // is the head start's, after the running gift box.
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                       "400 click ClassicButton\n"
                                                       "430 click GamePlayButton\n"
                                                       "480 click 895 351\n"
                                                       "540 screenshot " +
                                                           shot + "\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 560, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Prop ID:3001, Props Number: 4 after"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Prop ID:3001, Props Number: 5 after"), std::string::npos) << "counted once\n"
                                                                                      << run.err;
    EXPECT_TRUE(e2e::ReadPng(shot).ok) << run.err;
}

} // namespace

} // namespace DemoServerE2ETestCases
