#pragma once

#include <cstdint>

namespace HalvornGame {

/// A role the player owns, as the role piles give it. The default record is the one of a role
/// the player does not own.
struct RoleData {
    int32_t type = 0;
    uint32_t state = 0; // 1 active, 0 inactive
    uint32_t reserved0 = 0;
    uint32_t level = 1;
    uint32_t reserved1 = 0;
    uint32_t previousLevel = 1;
    uint32_t expiry = 0; // server seconds; 0 for a role owned for good
};

} // namespace HalvornGame
