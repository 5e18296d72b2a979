// Whole-program tests of the points mall against the game-server peer's demo account: the match
// mode page's shop button opens the mall over the hall, which shows the player's points, the
// draw's cost and the three offers the server sent, with their pictures and prices, in the
// player's language.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PointMallE2ETestCases {

using testpeers::GameServerPeer;
using testpeers::PeerPile;

// The account's points (attribute 56) and the three offers (piles 90 to 92: type, figure, trial,
// price, item id), pushed after the attributes (110).
void OfferPointMall(GameServerPeer& peer, uint32_t points) {
    peer.PushAttributesAfter(110, 1,
                             {PeerPile{20, {{56, points}}},
                              PeerPile{90, {{0, 4}, {1, 3}, {2, 0}, {3, 1200}, {4, 9001}}},
                              PeerPile{91, {{0, 5}, {1, 2}, {2, 0}, {3, 900}, {4, 9002}}},
                              PeerPile{92, {{0, 6}, {1, 2}, {2, 0}, {3, 600}, {4, 9003}}}});
}

size_t CountFrom(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                 const std::string& receiver, int from) {
    return std::count_if(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
        return line.event == event && line.receiver == receiver && line.frame >= from;
    });
}

struct MallRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    e2e::Png shot;
};

constexpr int kShopFrame = 530;

// Hall, the match mode page (its result page closed first), then its shop button; the language
// column of the texts is language.
MallRun RunMall(const std::string& language) {
    MallRun out;
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetMatchHistory({});
    OfferPointMall(peer, 2000);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return out;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig",
              e2e::ShippedConfigWith("GlobalLang", language));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    const std::string shot = dir.Path() + "/mall.png";
    const std::string script = dir.Write("script.txt", "400 click PVP_Button\n"
                                                       "470 click Btn_Back\n" +
                                                           std::to_string(kShopFrame) +
                                                           " click Btn_Shop\n"
                                                           "600 screenshot " +
                                                           shot + "\n");
    out.run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 640, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
    peer.Stop();
    out.trace = e2e::ParseTrace(dir.Read("events.txt"));
    out.shot = e2e::ReadPng(shot);
    return out;
}

TEST(PointMallE2ETest, TheModePagesShopButtonOpensTheMallWithItsOffers) {
    for (const char* language : {"0", "1"}) {
        SCOPED_TRACE(language);
        const MallRun mall = RunMall(language);
        ASSERT_EQ(mall.run.status, 0) << mall.run.err;
        EXPECT_EQ(CountFrom(mall.trace, "10/40", "PointMallUI", kShopFrame), 1u) << mall.run.err;
        ASSERT_TRUE(mall.shot.ok);
        // The draw and get-points buttons (coral) under the machine, an exchange button (coral)
        // on each offer, the title (sun) under the top bar and the points (sun) at its right.
        e2e::ExpectSpots(mall.shot,
                         {{"the draw button", 50, 605, e2e::kCoral},
                          {"the get-points button", 247, 605, e2e::kCoral},
                          {"the role offer's exchange", 918, 267, e2e::kCoral},
                          {"the mount offer's exchange", 918, 429, e2e::kCoral},
                          {"the pet offer's exchange", 918, 591, e2e::kCoral}},
                         "mall");
        EXPECT_GT(e2e::PixelsNear(mall.shot, e2e::kSun, 330, 90, 630, 130, 40), 200u) << "the title";
        EXPECT_GT(e2e::PixelsNear(mall.shot, e2e::kSun, 820, 90, 930, 130, 40), 100u) << "the points";
    }
}

} // namespace PointMallE2ETestCases
