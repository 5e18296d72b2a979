#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One ranked player. For now the fields the run data keeps; the rest arrive with the rank lists.
struct RankData {
    std::string openId;
    std::string nickname;
    uint32_t curScore = 0;

    // The two system accounts that rank lists show apart from players.
    static bool IsSpecialAccount(const std::string& account) { return account == "10" || account == "11"; }
};

} // namespace HalvornGame
