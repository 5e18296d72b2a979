#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One side of a match: who ran and with what.
struct PlayerDetailData {
    std::string accountId;
    std::string name;
    std::string logoUrl;
    uint32_t score = 0;
    uint32_t role = 0;  // RoleType
    uint32_t mount = 0; // MountsType
    uint32_t petType = 0;

    void Reset() { *this = PlayerDetailData(); }
};

} // namespace HalvornGame
