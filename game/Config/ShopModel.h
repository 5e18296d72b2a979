#pragma once

#include <cstdint>

namespace HalvornGame {

// The shop. For now the mapping between special props and their shop items; the item table
// arrives with the shop.
class ShopModel {
public:
    static constexpr uint32_t kFirstPropItemId = 3001;
    // Special prop 7 means none.
    static constexpr int32_t kPropTypeNone = 7;

    // The shop item of a special prop; 0 for none.
    static uint32_t GetItemIDFromSPropsType(int32_t type) {
        return type >= 0 && type < kPropTypeNone ? kFirstPropItemId + static_cast<uint32_t>(type) : 0;
    }
    static int32_t GetSPropsTypeFromItemID(uint32_t itemId) {
        return static_cast<int32_t>(itemId - kFirstPropItemId);
    }
};

} // namespace HalvornGame
