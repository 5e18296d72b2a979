/*
 * Keeps one reward as a type and value that are replaced together, and turns a reward type into
 * display text looked up through ConfigCenter.
 */
#include "ComboSettleModel.h"

#include "ConfigCenter.h"
#include "TextModel.h"

namespace HalvornGame {

void ComboSettleModel::InitComboSettleNode() {
    settleType = COMBO_SETTLE_NONE;
    settleValue = 0;
}

void ComboSettleModel::SettleComboData(int32_t type, uint32_t value) {
    settleType = type;
    settleValue = value;
}

// COMBO_SETTLE_NONE also falls through to the gold text, so only HasReward tells that there is no
// reward.
std::string ComboSettleModel::GetSettleName(int32_t type) {
    const char* key = "TEXT_Gold";
    switch (type) {
        case COMBO_SETTLE_START_RUSH:
            key = "TEXT_StartRush";
            break;
        case COMBO_SETTLE_SHELL:
            key = "TEXT_Shell";
            break;
        case COMBO_SETTLE_RELAY:
            key = "TEXT_Relay";
            break;
        case COMBO_SETTLE_DEAD_RUSH:
            key = "TEXT_DeadRush";
            break;
        default:
            break;
    }
    // Without a ConfigCenter or its text model the name is empty.
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

} // namespace HalvornGame
