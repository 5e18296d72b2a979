#include "PlayerData.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GUIManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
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
    if (mSwingRegenerating && mSwing >= mSwingMax) {
        mSwingRegenerating = false;
    }
    if (!mSwingRegenerating) {
        mSwingRecoverStart = 0;
    }
    PostToGUIManager(9, kSwingChangedEvent, nullptr);
}

void PlayerData::StartAutoUpdateSwing(uint32_t start) {
    if (mSwing < mSwingMax) {
        mSwingRegenerating = true;
        mSwingRecoverStart = start;
    }
}

PetData* PlayerData::GetPetByID(uint64_t id) {
    for (PetData& pet : mPets) {
        if (pet.id == id) {
            return &pet;
        }
    }
    return nullptr;
}

BGPData* PlayerData::GetBGPByType(uint32_t type) {
    for (BGPData& bgp : mBGPs) {
        if (bgp.type == type) {
            return &bgp;
        }
    }
    return nullptr;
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
