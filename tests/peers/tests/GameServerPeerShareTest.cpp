// The peer's points mall against bodies written out by hand from the record layouts, big-endian:
// the draw (generic action 140: the action, 3) answered {result, value} and followed by the
// attribute notification (a pile count, then piles of type, attribute count and id/value pairs)
// with the points left (pile 20, attribute 56) and the prize (pile 80); the exchange (purchase 118:
// a 64-bit item id, a count and a value) answered {result, empty warehouse} and followed by the
// points left.

#include "GameServerPeerShare.h"
#include "GameServerPeerCodec.h"
#include "PeerAsk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameServerPeerShareTestCases {

namespace {

using testpeers::AskPart;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerShare;
using testpeers::PeerDrawPrize;

PeerDrawPrize ShareTestPrize(uint32_t kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t amount) {
    PeerDrawPrize prize;
    prize.kind = kind;
    prize.values[0] = a;
    prize.values[1] = b;
    prize.values[2] = c;
    prize.values[3] = d;
    prize.amount = amount;
    return prize;
}

std::vector<std::pair<uint32_t, std::string>> SharePushesHex(GameServerPeerShare& peer) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& [cmd, body] : peer.TakePushes()) {
        out.emplace_back(cmd, GameServerPeerCodec::Hex(body));
    }
    return out;
}

TEST(GameServerPeerShareTest, NothingIsAnsweredUntilEnabled) {
    GameServerPeerShare peer;
    EXPECT_FALSE(AskPart(peer, 140, "00000003").answered);
    EXPECT_FALSE(AskPart(peer, 118, "00000000000023290000000100000000").answered);
}

TEST(GameServerPeerShareTest, ADrawIsPaidAndItsPrizeFollowsTheAnswer) {
    const struct {
        const char* name;
        PeerDrawPrize prize;
        const char* prizePile;
    } cases[] = {
        {"props under their ids", ShareTestPrize(3, 2, 0, 1, 0, 0),
         "00000050"
         "00000006"
         "0000000000000003"
         "00000BB900000002"
         "00000BBA00000000"
         "00000BBB00000001"
         "00000BBC00000000"
         "0000000500000000"},
        {"a trial role under 1 to 4", ShareTestPrize(4, 3, 1, 0, 0, 0),
         "00000050"
         "00000006"
         "0000000000000004"
         "0000000100000003"
         "0000000200000001"
         "0000000300000000"
         "0000000400000000"
         "0000000500000000"},
        {"coins by their amount", ShareTestPrize(0, 0, 0, 0, 0, 500),
         "00000050"
         "00000006"
         "0000000000000000"
         "0000000100000000"
         "0000000200000000"
         "0000000300000000"
         "0000000400000000"
         "00000005000001F4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeerShare peer;
        peer.SetPointMall(100, 17, c.prize);
        const auto answered = AskPart(peer, 140, "00000003");
        ASSERT_TRUE(answered.answered);
        EXPECT_EQ(answered.replyCmd, 141u);
        EXPECT_EQ(answered.hex, "0000000000000000");
        const auto pushes = SharePushesHex(peer);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].first, 4u);
        EXPECT_EQ(pushes[0].second, std::string("00000002"
                                                "00000014"
                                                "00000001"
                                                "0000003800000053") +
                                        c.prizePile);
        EXPECT_EQ(peer.Points(), 83u);
        EXPECT_TRUE(SharePushesHex(peer).empty()) << "a push is handed out once";
    }
}

TEST(GameServerPeerShareTest, PointsEqualToTheCostDrawAndOneLessIsRefused) {
    GameServerPeerShare peer;
    peer.SetPointMall(16, 17, ShareTestPrize(3, 1, 0, 0, 0, 0));
    EXPECT_EQ(AskPart(peer, 140, "00000003").hex, "FFFFFFFB00000000");
    EXPECT_TRUE(SharePushesHex(peer).empty());
    EXPECT_EQ(peer.Points(), 16u);

    peer.SetPointMall(17, 17, ShareTestPrize(3, 1, 0, 0, 0, 0));
    EXPECT_EQ(AskPart(peer, 140, "00000003").hex, "0000000000000000");
    EXPECT_EQ(peer.Points(), 0u);
    EXPECT_EQ(peer.Draws(), 2u);
}

TEST(GameServerPeerShareTest, AnExchangeIsPaidOnlyForAPricedIdFrom9000) {
    GameServerPeerShare peer;
    peer.SetPointMall(83, 17, PeerDrawPrize{});
    peer.SetExchangePrice(9001, 60);
    peer.SetExchangePrice(9002, 900);
    // Item 9001, count 1, value 0; with and without the 64-bit value of later versions.
    const auto bought = AskPart(peer, 118, "00000000000023290000000100000000");
    ASSERT_TRUE(bought.answered);
    EXPECT_EQ(bought.replyCmd, 119u);
    EXPECT_EQ(bought.hex, "0000000000000000");
    const auto pushes = SharePushesHex(peer);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, 4u);
    EXPECT_EQ(pushes[0].second, "00000001"
                                "00000014"
                                "00000001"
                                "0000003800000017");

    EXPECT_EQ(AskPart(peer, 118, "000000000000232A00000001000000000000000000000000").hex, "FFFFFFFB00000000")
        << "900 points with 23 left";
    EXPECT_TRUE(SharePushesHex(peer).empty());
    EXPECT_EQ(peer.Points(), 23u);
    EXPECT_EQ(peer.Exchanges(), (std::vector<uint32_t>{9001, 9002}));

    // Left to the rest of the peer: a pack (5300), an unpriced id, another action, torn bodies.
    EXPECT_FALSE(AskPart(peer, 118, "00000000000014B40000000100000000").answered);
    EXPECT_FALSE(AskPart(peer, 118, "00000000000023300000000100000000").answered);
    EXPECT_FALSE(AskPart(peer, 140, "00000000").answered);
    EXPECT_FALSE(AskPart(peer, 140, "000000").answered);
    EXPECT_FALSE(AskPart(peer, 118, "000000000000232900000001").answered);
}

} // namespace

// Last week's classic list by the player's place: the medal follows the place (0 gold, 1 silver,
// 2 bronze, anything later counts as bronze), the friends ahead come first, and a player placed
// first outscores the first friend, so that the game's sorting keeps the order.
TEST(GameServerPeerShareTest, TheWeeklyRankPutsThePlayerAtThePlaceAskedFor) {
    std::vector<testpeers::PeerRankPlayer> friends(2);
    friends[0].openId = "friend01";
    friends[0].lastScores = {19500, 500, 0};
    friends[1].openId = "friend02";
    friends[1].lastScores = {19000, 1000, 0};
    testpeers::PeerRankPlayer own;
    own.openId = "runner";
    own.lastScores = {9000, 3000, 0};
    struct Case {
        uint32_t place;
        uint32_t sentPlace;
        std::vector<std::string> order;
        uint32_t ownLastScore;
    };
    const Case cases[] = {
        {0, 0, {"runner", "friend01"}, 20000},
        {1, 1, {"friend01", "runner"}, 9000},
        {2, 2, {"friend01", "friend02", "runner"}, 9000},
        {7, 2, {"friend01", "friend02", "runner"}, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const testpeers::PeerWeekRank week = GameServerPeerShare::WeekRankAt(c.place, friends, own, 500);
        EXPECT_EQ(week.rankType, 0u);
        EXPECT_EQ(week.place, c.sentPlace);
        EXPECT_EQ(week.hasPlace, 1u);
        EXPECT_EQ(week.rankValue, c.sentPlace + 1);
        EXPECT_EQ(week.rewardKind, 1u);
        EXPECT_EQ(week.rewardCount, 500u);
        std::vector<std::string> order;
        for (const testpeers::PeerRankPlayer& player : week.players) {
            order.push_back(player.openId);
            if (player.openId == "runner") {
                EXPECT_EQ(player.lastScores[0], c.ownLastScore);
            }
        }
        EXPECT_EQ(order, c.order);
    }
}

} // namespace GameServerPeerShareTestCases
