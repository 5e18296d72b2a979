// Whole-program test of the demo account's game server telling the figures a purchase leaves:
// the preparation page's buy button of the head start (prop 3001, on sale for 240 of the 1500
// coins) is followed by the server's notification of the purse and of the prop's new count, which
// the page shows when the answer redraws it. The demo purse pays only what it holds, and what it
// pays for comes: a role it cannot pay is refused with -5 and the page shows its not-enough box;
// the pet page's egg hatches a pet, which the hatch pop-up shows.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCollection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    // The run holds until the hall's data is in, and after the buy button until the purchase is answered.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, "bought", 500, peer, {{118, 1}}));
    const std::string script = dir.Write("script.txt", e2e::WithHolds("300 click btn_close\n"
                                                                      "400 click ClassicButton\n"
                                                                      "430 click GamePlayButton\n"
                                                                      "480 click 895 351\n"
                                                                      "540 screenshot " +
                                                                          shot + "\n",
                                                                      holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 560, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Props in the bag: 3001: 3 to 4"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("3001: 4 to 5"), std::string::npos) << "counted once\n"
                                                                                      << run.err;
    EXPECT_TRUE(e2e::ReadPng(shot).ok) << run.err;
}

// Flames (role 4, 125 crystals) against the demo purse's 30: the price is confirmed, the server
// answers -5 and nothing is taken, and the role page shows the not-enough box for crystals.
TEST(DemoServerE2ETest, ARoleThePurseCannotPayBringsTheNotEnoughBox) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    // The role page's fourth entry, Flames, 210 px apart from 60 px in, its middle 264 px down.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, "refused", 650, peer, {{118, 1}}));
    const std::string script = dir.Write("script.txt", e2e::WithHolds("400 click RoleButton\n"
                                                                      "460 click 790 264\n"
                                                                      "520 click btn_ok\n",
                                                                      holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 660, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 118u), 1) << run.err;
    const std::vector<std::string> dialogs = e2e::DialogMessages(run.err);
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Not enough crystals."), dialogs.end()) << run.err;
}

// The pet page's egg (250 coins): the egg cracks, the purchase is answered with the hatched pet
// (pet 201, the kit), and the hatch pop-up opens with it over the pet page.
TEST(DemoServerE2ETest, TheEggHatchesAPetThatTheHatchPopUpShows) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string shot = dir.Path() + "/hatched.png";
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, "hatched", 540, peer, {{118, 1}}));
    const std::string script = dir.Write(
        "script.txt",
        e2e::WithHolds("400 click PetButton\n460 click PruchaseBtn\n570 screenshot " + shot + "\n", holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 580, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 118u), 1) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_GE(e2e::Count(trace, "10/221", "PetPurchase"), 1u) << run.err;
    // Over the pet page's cream title board stands the pop-up's coral close button.
    const e2e::Png hatched = e2e::ReadPng(shot);
    ASSERT_TRUE(hatched.ok) << run.err;
    e2e::ExpectSpots(hatched, {{"the hatch pop-up's close button", 666, 94, e2e::kCoral}}, "hatched");
}

// The pup's product is ripe: its harvest brings 200 coins, and the server tells the pet's new
// harvest start with them, so the product grows again (8 hours) and the harvest button is not
// offered again; a second tap sends nothing.
TEST(DemoServerE2ETest, ARipeProductIsHarvestedOnceAndGrowsAgain) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    // The second tap comes once the harvest is answered, so that it meets the product growing again.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, "harvested", 500, peer, {{140, 1}}));
    const std::string script = dir.Write(
        "script.txt",
        e2e::WithHolds("400 click PetButton\n460 click Icon_Prop_Button\n520 click Icon_Prop_Button\n", holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 560, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testpeers::GameServerPeerCollection::Harvested(peer), std::vector<uint64_t>{101}) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: tip: Harvest: 200 coins"), 1u) << run.err;
}

} // namespace

} // namespace DemoServerE2ETestCases
