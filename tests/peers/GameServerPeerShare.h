#pragma once

#include "GameServerPeerCodec.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace testpeers {

/// A draw's prize as the draw pile (80) carries it: the prize type, then four values and the
/// amount. A props prize (type 3) puts its four counts under the prop ids 3001 to 3004, any other
/// under the keys 1 to 4; the amount goes under 5.
struct PeerDrawPrize {
    uint32_t kind = 3;
    uint32_t values[4] = {};
    uint32_t amount = 0;
};

/// The points mall as the game-server peer answers it, once enabled: the draw (generic action 140
/// with action 3) and the exchanges (purchase 118 of an item id from 9000 that has a price here).
/// Each is paid for with the account's points: short of them the answer is -5 and nothing
/// follows; otherwise the answer is 0 and an attribute notification (4) follows with the points
/// left (basic pile 20, attribute 56) and, for a draw, the prize (pile 80). Requests that do not
/// read whole, other actions and other item ids are left to the rest of the peer.
class GameServerPeerShare {
public:
    static constexpr uint32_t kActionCmd = 140;
    static constexpr uint32_t kDrawAction = 3;
    static constexpr uint32_t kPurchaseCmd = 118;
    static constexpr uint32_t kExchangeFirst = 9000;
    static constexpr uint32_t kAttributesNotify = 4;
    static constexpr uint32_t kBasicPile = 20;
    static constexpr uint32_t kPointsAttribute = 56;
    static constexpr uint32_t kDrawPile = 80;
    static constexpr uint32_t kPropsPrize = 3;
    static constexpr uint32_t kFirstPropId = 3001;
    static constexpr int32_t kNotEnough = -5;

    /// Enables the part with the account's points, the draw's cost and the prize every draw wins.
    void SetPointMall(uint32_t points, uint32_t drawCost, const PeerDrawPrize& prize);
    /// The points an exchange of itemId (9000 or more) costs.
    void SetExchangePrice(uint32_t itemId, uint32_t price);
    uint32_t Points() const { return mPoints; }
    /// The account earns points (a won match's); the pile (basic pile 20, attribute 56) that tells
    /// the client the points it has now.
    PeerPile Earn(uint32_t points);
    uint32_t Draws() const { return mDraws; }
    /// The item ids exchanged, in order.
    const std::vector<uint32_t>& Exchanges() const { return mExchanges; }

    /// The answer to a request of cmdId with body; false when this part of the peer has none.
    bool Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply);
    /// The notifications that follow the last answer; each is handed out once.
    std::vector<std::pair<uint32_t, Bytes>> TakePushes();
    /// The prize of the last answer's paid draw, handed out once; false when it paid for none.
    bool TakeWon(PeerDrawPrize& prize);
    /// The item id of the last answer's paid exchange, handed out once; false when it paid for none.
    bool TakeExchanged(uint32_t& itemId);

    /// The demo account's points-mall offers (piles 90 to 92: type, figure, trial mark, price, item
    /// id): role 3 for 1200 points (9001), mount 2 for 900 (9002) and pet 2 for 600 (9003).
    static std::vector<PeerPile> DemoOffers();
    /// The demo prize: two of the first run prop and one of the third.
    static PeerDrawPrize DemoPrize();
    /// The draw's cost in the demo configuration.
    static constexpr uint32_t kDemoDrawCost = 17;

    /// The draw pile of a prize.
    static PeerPile DrawPile(const PeerDrawPrize& prize);

    /// Last week's classic rank (303) with the player at place (0 gold, 1 silver, 2 bronze; any
    /// other counts as 2) among friends, with the reward of gold coins: the friends ahead of the
    /// player, then the player, whose last score is raised above the first friend's when first, so
    /// that the list reads in that order however the game sorts it.
    static PeerWeekRank WeekRankAt(uint32_t place, const std::vector<PeerRankPlayer>& friends,
                                   PeerRankPlayer own, uint32_t coins);

private:
    // Spends price of the points: the answer's result, with the points notification queued.
    int32_t Pay(uint32_t price, std::vector<PeerPile> extra);

    bool mEnabled = false;
    uint32_t mPoints = 0;
    uint32_t mDrawCost = 0;
    PeerDrawPrize mPrize;
    std::map<uint32_t, uint32_t> mPrices;
    uint32_t mDraws = 0;
    std::vector<uint32_t> mExchanges;
    std::vector<std::pair<uint32_t, Bytes>> mPushes;
    bool mWon = false;
    uint32_t mExchanged = 0;
};

} // namespace testpeers
