#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace HalvornGame {

// One achievement of a player.
struct AchievementItem {
    uint32_t id = 0;
    uint32_t state = 0;
    uint32_t value = 0;
    uint32_t level = 0;
    uint32_t flag = 0;
};

// The achievements of the players the game knows, by open id, and the player's newly reached ones.
class AchievementModel {
public:
    using AchievementTable = std::map<uint32_t, AchievementItem>; // achievement id -> item

    // The table of that player, or null.
    AchievementTable* GetAchievementData(const std::string& openId);
    // The table of that player, made empty on first use.
    AchievementTable& AddAchievementData(const std::string& openId) { return mTables[openId]; }
    std::vector<AchievementItem>& GetNewlyReached() { return mNewlyReached; }

private:
    std::map<std::string, AchievementTable> mTables;
    std::vector<AchievementItem> mNewlyReached;
};

} // namespace HalvornGame
