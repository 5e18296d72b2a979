#pragma once

#include <cstdint>

namespace HalvornGame {

/// A point-mall item, or the outcome of a draw: six words in attribute order, the item type
/// first and the item id in the fifth.
struct PointItemData {
    uint32_t kind = 0;
    uint32_t values[5] = {};

    uint32_t GetItemId() const { return values[3]; }
};

} // namespace HalvornGame
