#pragma once

#include <cstdint>

namespace HalvornGame {

// A reward the server granted, shown in the treasure box.
struct Reward {
    // Kinds.
    static constexpr int32_t kKindInvite = 1;
    static constexpr int32_t kKindWeekRank = 2;
    // Item ids: wings, gold, the first mount (10001 + mount type); shop items are 3001 to 9998,
    // pet types 1 to 199.
    static constexpr uint32_t kItemWings = 10000;
    static constexpr uint32_t kItemGold = 9999;
    static constexpr uint32_t kItemFirstMount = 10001;
    static constexpr uint32_t kItemFirstShop = 3001;
    static constexpr uint32_t kItemLastShop = 9998;
    static constexpr uint32_t kItemFirstPet = 1;
    static constexpr uint32_t kItemLastPet = 199;

    int32_t kind = 0;
    uint32_t itemId = 0;
    uint32_t amount = 0;
    int32_t rankType = 0;

    // The reply handlers hand a reward on as four words in field order: kind, item id, amount,
    // rank type.
    static Reward FromWords(const uint32_t* words) {
        Reward reward;
        if (words != nullptr) {
            reward.kind = static_cast<int32_t>(words[0]);
            reward.itemId = words[1];
            reward.amount = words[2];
            reward.rankType = static_cast<int32_t>(words[3]);
        }
        return reward;
    }
};

} // namespace HalvornGame
