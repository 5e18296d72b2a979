#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One world match of the player's history, as the server's history entry gives it.
struct WorldPVPItem {
    // Sent back with the open id to claim the match's reward.
    uint64_t matchId = 0;
    uint32_t matchLevel = 0;
    // 0 while the reward is still to be taken.
    uint32_t rewardTaken = 0;
    // The entry's scores and times, in the server's order.
    uint32_t values[14] = {};
    std::string openId;
    std::string nickname;
    std::string logoUrl;
    // The reward record of the match level (0 while the reward table is empty).
    uint32_t rewardId = 0;
};

} // namespace HalvornGame
