#pragma once

#include <cstdint>

namespace HalvornGame {

/// A mount the player owns, as the mount piles give it. The default record is the one of a mount
/// the player does not own.
struct MountsData {
    MountsData() = default;
    /// The previous level is the one below level, at least 1.
    MountsData(int32_t mountType, uint32_t mountState, uint32_t mountLevel)
        : type(mountType), state(mountState), level(mountLevel),
          previousLevel(mountLevel > 1 ? mountLevel - 1 : 1) {}

    int32_t type = 0;
    uint32_t state = 0; // 1 active, 0 inactive
    uint32_t reserved0 = 0;
    uint32_t level = 1;
    uint32_t reserved1 = 0;
    uint32_t previousLevel = 1;
    uint32_t expiry = 0; // server seconds; 0 for a mount owned for good
};

} // namespace HalvornGame
