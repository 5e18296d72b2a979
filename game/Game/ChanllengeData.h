#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// The current friend challenge or world match. For now its identity; the two players' records
// arrive with the match pages.
struct ChanllengeData {
    bool originator = false;
    uint64_t challengeId = 0;
    // 0 none, 1 friend challenge, 2 world match.
    uint32_t matchKind = 0;
    std::string rivalName;
    // The challenged friend (the player issued the challenge) or the challenger.
    std::string rivalOpenId;
    // Back to no match.
    void Reset() { *this = ChanllengeData(); }
};

} // namespace HalvornGame
