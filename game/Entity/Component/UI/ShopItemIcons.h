#pragma once

#include <cstdint>

namespace HalvornGame {

// The run items a gift, a bonus mail or a treasure box may hold (shop items 3001 to 3007) have one
// picture each. A page's icon list keeps them as one block of seven, in item order, after the
// page's own pictures (coins, wings, crystals and the like), so that no item ever borrows a
// currency's picture.
struct ShopItemIcons {
    static constexpr uint32_t kFirstItem = 3001;
    static constexpr uint32_t kItemCount = 7;
    static constexpr uint32_t kNone = UINT32_MAX;

    // The list entry of the item's picture in a list whose block starts at blockStart; kNone for
    // an id outside the seven.
    static constexpr uint32_t Index(uint32_t itemId, uint32_t blockStart) {
        return itemId >= kFirstItem && itemId - kFirstItem < kItemCount ? blockStart + (itemId - kFirstItem)
                                                                        : kNone;
    }
};

} // namespace HalvornGame
