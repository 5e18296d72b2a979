#pragma once

#include <cstdint>

namespace HalvornGame {

/// A background picture the player owns (type 1 or 2) until its expiry (server seconds).
struct BGPData {
    uint32_t type = 0;
    uint32_t expiry = 0;
};

} // namespace HalvornGame
