// Whole-program test of the demo server's role levels: on the role page the Glider (role 2, level 1)
// is levelled while the Runner (role 1, level 3) is the role in use. The level-up names the Glider
// (the purchase's value), and the demo account raises the Glider to level 2, leaves the Runner at
// level 3 and takes the level's price (item 1, 500 coins) once from its 1500.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace DemoRoleLevelE2ETestCases {

namespace {

using testpeers::GameServerPeer;

constexpr uint32_t kPurchaseCmd = 118;

// The purchases the client sent: item id and value (the role or mount the level-up names).
std::vector<std::pair<uint64_t, uint32_t>> Purchases(const GameServerPeer& peer) {
    std::vector<std::pair<uint64_t, uint32_t>> out;
    for (const auto& frame : peer.Frames()) {
        testpeers::PeerPurchaseRequest request;
        if (frame.head.cmdId == kPurchaseCmd &&
            testpeers::GameServerPeerCodec::ReadPurchaseRequest(frame.body, request)) {
            out.emplace_back(request.itemId, request.value);
        }
    }
    return out;
}

// The role list's cards are 200 x 460 and 210 apart from (60, 144); a card's level-up button is
// 56 x 48 at (134, 396) in it: the Glider's, on the second card, is centred at (432, 564).
TEST(DemoRoleLevelE2ETest, TheGlidersLevelUpRaisesTheGliderAndNotTheRoleInUse) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    ASSERT_EQ(peer.RoleLevels(), (std::map<uint32_t, uint32_t>{{1, 3}, {2, 1}}));

    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    // The hall comes with the login's and its own answers; the game holds after the tap on Upgrade
    // until the server has answered the purchase, then shows the page a little longer.
    const std::string script = dir.Write("script.txt", "400 click RoleButton\n"
                                                       "460 click 432 564\n"
                                                       "520 screenshot " +
                                                           dir.Path() +
                                                           "/dialog.png\n"
                                                           "530 click Btn_Upgrade\n"
                                                           "600 screenshot " +
                                                           dir.Path() + "/after.png\n");
    const e2e::RunResult run = e2e::RunHeld(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 620, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"},
        e2e::AndHolds(e2e::HallHolds(dir, peer), {e2e::PeerHold(peer, dir, 560, {kPurchaseCmd})}));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(Purchases(peer), (std::vector<std::pair<uint64_t, uint32_t>>{{1, 2}}))
        << "one level-up of level 1, naming the Glider";
    EXPECT_EQ(peer.RoleLevels(), (std::map<uint32_t, uint32_t>{{1, 3}, {2, 2}}))
        << "the Glider rose, the Runner in use kept its level";
    EXPECT_EQ(peer.Purse().first, 1000u) << "the level's 500 coins, once";
    EXPECT_TRUE(e2e::ReadPng(dir.Path() + "/after.png").ok) << run.err;
}

} // namespace

} // namespace DemoRoleLevelE2ETestCases
