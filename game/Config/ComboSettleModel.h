#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// The kinds of a combo reward: the four special prop types of the reward item, then gold.
enum ComboSettleType : int32_t {
    COMBO_SETTLE_NONE = -1,
    COMBO_SETTLE_START_RUSH = 0,
    COMBO_SETTLE_SHELL = 1,
    COMBO_SETTLE_RELAY = 2,
    COMBO_SETTLE_DEAD_RUSH = 3,
    COMBO_SETTLE_GOLD = 4,
};

// The one combo reward the server granted with the last settlement, kept for the results pages.
class ComboSettleModel {
public:
    // The shop item id of gold.
    static constexpr uint32_t kGoldItemId = 9999;

    // No reward: the settlement request clears it before it is sent.
    void InitComboSettleNode();
    // The reward the settlement reply reported.
    void SettleComboData(int32_t type, uint32_t value);
    // The text of a reward kind (gold for any kind it does not know).
    static std::string GetSettleName(int32_t type);

    int32_t GetSettleType() const { return settleType; }
    uint32_t GetSettleValue() const { return settleValue; }
    bool HasReward() const { return settleType >= 0; }

    int32_t settleType = COMBO_SETTLE_NONE;
    uint32_t settleValue = 0;
};

} // namespace HalvornGame
