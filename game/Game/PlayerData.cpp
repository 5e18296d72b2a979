#include "PlayerData.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GUIManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

// The pages showing the wings refresh on it.
constexpr int32_t kEventSwingChanged = 309;

} // namespace

std::vector<uint32_t> PlayerData::GetRebornReqInfo(uint32_t n) const {
    if (mRebornCosts.empty()) {
        return {};
    }
    const size_t index = n < mRebornCosts.size() ? n : mRebornCosts.size() - 1;
    return {mRebornCosts[index]};
}

void PlayerData::UpdateSwing(uint32_t wings) {
    mSwing = wings;
    if (wings >= mMaxSwing && mSwingRecovering) {
        mSwingRecovering = false;
        mSwingRecoverStart = 0;
    }
    if (Zudad::GUIManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_MENU, kEventSwingChanged, &mSwing);
        Zudad::GUIManager::self->OnEvent(&event);
    }
}

void PlayerData::StartAutoUpdateSwing(uint32_t start) {
    if (mSwing < mMaxSwing) {
        mSwingRecovering = true;
        mSwingRecoverStart = start;
    }
}

void PlayerData::RecoverProps() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& run = ProfileManager::self->GetGameData();
    for (const auto& [itemId, count] : run.consumedProps) {
        mItems[itemId] += count;
    }
}

void PlayerData::ForceRoleExpired() {
    mCurrentRole = RoleData();
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_InUse_Expired"), PopupGUI::kButtonOk);
}

void PlayerData::ForceMountsExpired() {
    mCurrentMount = MountsData();
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_InUse_Expired"), PopupGUI::kButtonOk);
}

void PlayerData::ForcePetsExpired() {
    mSelectedPetType = 0;
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_InUse_Expired"), PopupGUI::kButtonOk);
}

} // namespace HalvornGame
