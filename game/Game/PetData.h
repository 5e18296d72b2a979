#pragma once

#include <cstdint>

namespace HalvornGame {

/// A pet the player owns, copied by value; the fields are the server's pet attributes.
struct PetData {
    uint64_t petId = 0;          // attribute 0
    uint32_t petType = 0;        // attribute 2
    uint32_t state = 0;          // attribute 1; 1 marks a trial whose expireTime counts
    uint32_t rarity = 0;         // from the pet's configuration when it was added; pages sort by it
    uint32_t expireTime = 0;     // attribute 3, server seconds; 0 for a pet owned for good
    uint32_t extraAttribute = 0; // attribute 4, kept unchanged
};

} // namespace HalvornGame
