/*
 * Answers draws and exchanges out of one points balance and keeps what follows from them until it
 * is collected. Answer checks a request and hands the price to Pay, which either refuses it or
 * lowers the balance and queues a notification. After each answer the caller is meant to collect:
 * TakePushes empties the queue, while TakeWon and TakeExchanged read and clear what the last draw
 * or exchange gained. The static functions only build demo data and do not touch the balance.
 */
#include "GameServerPeerShare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace testpeers {

void GameServerPeerShare::SetPointMall(uint32_t points, uint32_t drawCost, const PeerDrawPrize& prize) {
    mEnabled = true;
    mPoints = points;
    mDrawCost = drawCost;
    mPrize = prize;
}

void GameServerPeerShare::SetExchangePrice(uint32_t itemId, uint32_t price) {
    mPrices[itemId] = price;
}

std::vector<PeerPile> GameServerPeerShare::DemoOffers() {
    return {PeerPile{90, {{0, 4}, {1, 3}, {2, 0}, {3, 1200}, {4, 9001}}},
            PeerPile{91, {{0, 5}, {1, 2}, {2, 0}, {3, 900}, {4, 9002}}},
            PeerPile{92, {{0, 6}, {1, 2}, {2, 0}, {3, 600}, {4, 9003}}}};
}

PeerDrawPrize GameServerPeerShare::DemoPrize() {
    PeerDrawPrize prize;
    prize.kind = kPropsPrize;
    prize.values[0] = 2;
    prize.values[2] = 1;
    return prize;
}

PeerPile GameServerPeerShare::DrawPile(const PeerDrawPrize& prize) {
    PeerPile pile{kDrawPile, {{0, prize.kind}}};
    // A demo prize gives {0, 3}, {3001, 2}, {3002, 0}, {3003, 1}, {3004, 0}, {5, 0}: zero counts
    // are written too, so a draw pile has six attributes whatever the prize.
    const uint32_t first = prize.kind == kPropsPrize ? kFirstPropId : 1;
    for (uint32_t i = 0; i < 4; ++i) {
        pile.attributes.emplace_back(first + i, prize.values[i]);
    }
    pile.attributes.emplace_back(5, prize.amount);
    return pile;
}

PeerPile GameServerPeerShare::Earn(uint32_t points) {
    // The sum stops at UINT32_MAX instead of wrapping: with room for 5 more points, earning 10
    // adds 5.
    mPoints += std::min(points, UINT32_MAX - mPoints);
    return PeerPile{kBasicPile, {{kPointsAttribute, mPoints}}};
}

int32_t GameServerPeerShare::Pay(uint32_t price, std::vector<PeerPile> extra) {
    // A price equal to the balance is paid and leaves 0 points. A refusal returns before anything
    // changes, so no notification is queued for it.
    if (mPoints < price) {
        return kNotEnough;
    }
    mPoints -= price;
    std::vector<PeerPile> piles{PeerPile{kBasicPile, {{kPointsAttribute, mPoints}}}};
    piles.insert(piles.end(), extra.begin(), extra.end());
    mPushes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody(piles));
    return 0;
}

bool GameServerPeerShare::Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply) {
    if (!mEnabled) {
        return false;
    }
    // This is set before the command is recognised, so replyCmd means something only when the
    // return is true.
    replyCmd = cmdId + 1;
    if (cmdId == kActionCmd) {
        uint32_t action = 0;
        uint64_t value = 0;
        if (!GameServerPeerCodec::ReadActionRequest(body, action, value) || action != kDrawAction) {
            return false;
        }
        // Draws refused for lack of points are counted as well.
        ++mDraws;
        const int32_t result = Pay(mDrawCost, {DrawPile(mPrize)});
        mWon = result == 0;
        reply = GameServerPeerCodec::ActionReplyBody(result, 0);
        return true;
    }
    if (cmdId == kPurchaseCmd) {
        PeerPurchaseRequest request;
        // The upper bound has to come before the cast below: 0x100002329 would otherwise narrow to
        // 0x2329, which is item 9001.
        if (!GameServerPeerCodec::ReadPurchaseRequest(body, request) || request.itemId < kExchangeFirst ||
            request.itemId > 0xFFFFFFFFu) {
            return false;
        }
        const auto price = mPrices.find(static_cast<uint32_t>(request.itemId));
        if (price == mPrices.end()) {
            return false;
        }
        // The id is noted before payment, so an exchange answered with kNotEnough is listed too.
        mExchanges.push_back(price->first);
        const int32_t result = Pay(price->second, {});
        // Zero can stand for no exchange because accepted ids start at kExchangeFirst.
        mExchanged = result == 0 ? price->first : 0;
        reply = GameServerPeerCodec::ResultWarehouseBody(result, {});
        return true;
    }
    return false;
}

std::vector<std::pair<uint32_t, Bytes>> GameServerPeerShare::TakePushes() {
    std::vector<std::pair<uint32_t, Bytes>> pushes;
    pushes.swap(mPushes);
    return pushes;
}

bool GameServerPeerShare::TakeWon(PeerDrawPrize& prize) {
    const bool won = mWon;
    mWon = false;
    prize = mPrize;
    return won;
}

bool GameServerPeerShare::TakeExchanged(uint32_t& itemId) {
    itemId = mExchanged;
    mExchanged = 0;
    return itemId != 0;
}

PeerWeekRank GameServerPeerShare::WeekRankAt(uint32_t place, const std::vector<PeerRankPlayer>& friends,
                                             PeerRankPlayer own, uint32_t coins) {
    PeerWeekRank week;
    week.rankType = 0;
    week.place = std::min<uint32_t>(place, 2);
    week.hasPlace = 1;
    // With fewer friends than the place needs, the list is shorter but the place stays: place 2
    // with one friend lists two players and still gives rankValue 3.
    const size_t ahead = std::min<size_t>(week.place, friends.size());
    week.players.assign(friends.begin(), friends.begin() + static_cast<ptrdiff_t>(ahead));
    if (ahead == 0 && !friends.empty()) {
        // If the first friend scored 1000 and the player 800, the player gets 1500; a player
        // already at 1800 keeps that. own is a copy, so the caller's record is unchanged.
        own.lastScores[0] = std::max(own.lastScores[0], friends.front().lastScores[0] + 500);
    }
    week.players.push_back(own);
    if (ahead == 0 && !friends.empty()) {
        week.players.push_back(friends.front());
    }
    week.rankValue = week.place + 1;
    week.rewardKind = 1;
    week.rewardCount = coins;
    return week;
}

} // namespace testpeers
