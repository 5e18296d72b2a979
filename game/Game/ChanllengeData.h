#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "PlayerDetailData.h"

namespace HalvornGame {

// The current friend challenge or world match, as the match pages and the run see it. In a friend
// challenge the issuer is side A; in a world match the player is side A and the rival side B.
struct ChanllengeData {
    static constexpr size_t kRunValueCount = 4;
    // The words of a run record the pages read.
    static constexpr size_t kRunScore = 0;
    static constexpr size_t kRunDistance = 2;

    // Set when the player issued the friend challenge.
    bool originator = false;
    PlayerDetailData sideA;
    PlayerDetailData sideB;
    // The two recorded runs, four figures each (the first the score, the third the distance).
    uint32_t firstRun[kRunValueCount] = {};
    uint32_t secondRun[kRunValueCount] = {};
    // The server's id of the challenge or of the world match; its requests carry the low 32 bits.
    uint64_t challengeId = 0;
    // The winner's account id; empty while nobody has won.
    std::string resultText;
    // 0 classic, 1 advanced; a world match's arena type.
    uint32_t mode = 0;
    // The world reward record of the match.
    uint32_t rewardId = 0;
    // 0 none, 1 friend challenge, 2 world match.
    uint32_t matchKind = 0;
    // The reward: currency (0 coins, 1 crystals), the winner's amount, the loser's amount, the
    // winner's points and the loser's points.
    uint32_t rewardCurrency = 0;
    uint32_t rewardAmount = 0;
    uint32_t loserReward = 0;
    uint32_t winnerPoints = 0;
    uint32_t loserPoints = 0;
    // 0 the rival won, 1 the player won, 2 even, 3 the player won and the stake comes back plain.
    uint32_t result = 0;

    // The server's figures as its replies give them, in their order: a challenge's finish fills
    // the first four, a world match's status the first seven and, once it is over, the rest.
    static constexpr size_t kResultValueCount = 11;
    uint32_t resultValues[kResultValueCount] = {};
    // The kind of the world match's opponent, which says where the result name comes from.
    uint32_t opponentKind = 0;
    // The name the result page shows for the opponent.
    std::string resultName;

    // The other player: side B, except in a friend challenge the player answers, where the issuer
    // (side A) is the rival.
    PlayerDetailData& Rival() { return matchKind == 1 && !originator ? sideA : sideB; }
    const PlayerDetailData& Rival() const { return matchKind == 1 && !originator ? sideA : sideB; }
    // The runs of the player and of the other player, on the same rule.
    uint32_t* PlayerRun() { return matchKind == 1 && !originator ? secondRun : firstRun; }
    uint32_t* RivalRun() { return matchKind == 1 && !originator ? firstRun : secondRun; }

    // The run the player has just finished: its final score and distance.
    void RecordPlayerRun(uint32_t finalScore, uint32_t distance) {
        uint32_t* run = PlayerRun();
        run[kRunScore] = finalScore;
        run[kRunDistance] = distance;
    }

    // Back to no match.
    void Reset() { *this = ChanllengeData(); }
};

} // namespace HalvornGame
