#pragma once

#include <cstdint>

namespace HalvornGame {

// One half-hour slot of the world-match arena's day, 13 words: the slot, the open flag, the two
// 16-byte texts of its start and end, and three player counts.
struct PvpTimeInfo {
    uint32_t slot = 0;     // hour x 2 + minute / 30, 0..47
    uint32_t openFlag = 0; // 1 open
    char startText[16] = {};
    char endText[16] = {};
    uint32_t baseCount = 0;
    uint32_t shownCount1 = 0;
    uint32_t shownCount2 = 0;
};

} // namespace HalvornGame
