#include "PlayerData.h"

#include <algorithm>
#include <iterator>

#include "EntityEvent.h"
#include "Event.h"
#include "GUIManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

// The role's own revival list, or null. A role type 0 (none chosen) looks up the first role.
const PkgCS::ReviveConfig* FindRoleRevive(const std::map<uint16_t, PkgCS::ReviveConfig>& lists,
                                          int32_t role) {
    const auto it = lists.find(static_cast<uint16_t>(role != 0 ? role : 1));
    return it != lists.end() ? &it->second : nullptr;
}

// A revival list's count as far as its costs reach.
uint32_t ReviveCount(int32_t count, size_t costs) {
    return count <= 0 ? 0 : static_cast<uint32_t>(std::min(static_cast<size_t>(count), costs));
}

} // namespace

uint32_t PlayerData::GetRebornMax() const {
    if (const PkgCS::ReviveConfig* own = FindRoleRevive(mRoleRevive, mCurrentRoleType)) {
        return ReviveCount(own->count, std::size(own->consumes));
    }
    return ReviveCount(mReviveCount, std::size(mReviveCosts));
}

std::vector<uint32_t> PlayerData::GetRebornReqInfo(uint32_t n) const {
    const PkgCS::ReviveConsume* cost = nullptr;
    const PkgCS::ReviveConfig* own = FindRoleRevive(mRoleRevive, mCurrentRoleType);
    if (own != nullptr && n < ReviveCount(own->count, std::size(own->consumes))) {
        cost = &own->consumes[n];
    } else if (n < ReviveCount(mReviveCount, std::size(mReviveCosts))) {
        cost = &mReviveCosts[n];
    }
    if (cost == nullptr) {
        return {UINT32_MAX, UINT32_MAX};
    }
    return {cost->value1, cost->value2};
}

void PlayerData::SetReviveConfig(const PkgCS::ReviveConfig& revive) {
    mReviveWaitSeconds = revive.value;
    mReviveCount = static_cast<int32_t>(ReviveCount(revive.count, std::size(mReviveCosts)));
    std::copy(std::begin(revive.consumes), std::end(revive.consumes), std::begin(mReviveCosts));
}

URLConfig PlayerData::GetURlConfig(URLType type) const {
    const auto it = mURLs.find(type);
    return it != mURLs.end() ? it->second : URLConfig{};
}

std::map<URLType, URLConfig> PlayerData::DefaultURLs() {
    return {{URLTypeAgreement, {"https://www.halvorn.example/agreement.html", true}},
            {URLTypeWeb, {"https://www.halvorn.example/", false}},
            {URLTypeOfficialSite, {"https://www.halvorn.example/", true}},
            {URLTypeForum, {"https://forum.halvorn.example/", true}}};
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

void PlayerData::RecoverProps() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& run = ProfileManager::self->GetGameData();
    for (const auto& [itemId, count] : run.consumedProps) {
        mItems[itemId] += count;
    }
}

} // namespace HalvornGame
