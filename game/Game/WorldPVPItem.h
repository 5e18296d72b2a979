#pragma once

#include <cstdint>
#include <string>

#include "PlayerDetailData.h"

namespace HalvornGame {

// One world match of the player's history, as the server's history entry gives it.
struct WorldPVPItem {
    // Sent back with the rival's account id to claim the match's reward.
    uint64_t matchId = 0;
    // The match level, which keys the reward table.
    uint32_t matchLevel = 0;
    PlayerDetailData rival;
    // 0 while the reward is still to be taken.
    uint32_t rewardTaken = 1;
    // The rival's level.
    uint32_t rivalLevel = 1;
    // The player's run and the rival's run, four figures each (the first the score).
    uint32_t firstRun[4] = {};
    uint32_t secondRun[4] = {};
    std::string text;
    // 0 the rival won, 1 the player won, 2 even, 3 the player won and the stake comes back plain.
    uint32_t result = 0;
    // The arena's game mode, from its reward record.
    uint32_t arenaType = 0;
    uint32_t rewardId = 1;
    uint32_t value = 0;
};

} // namespace HalvornGame
