#pragma once

#include <cstdint>

namespace HalvornGame {

/// A pet the player owns, copied by value.
struct PetData {
    uint64_t id = 0;
    uint32_t type = 0;
    uint32_t state = 0;  // 1 while it is a trial
    uint32_t rarity = 0; // from the pet's configuration when it was added
    uint32_t expiry = 0; // server seconds; 0 for a pet owned for good
    uint32_t extra = 0;
};

} // namespace HalvornGame
