/*
 * Holds a player's account values, chosen role and mount, props, revival costs and wings, with the
 * rules that change them. Enabling a prop or selecting a role or mount sets mLocalSettingApplied,
 * which ResetSetting needs before it empties the maps. Revival lookups try the current role's own
 * list before the common one. Wing regeneration is started by StartAutoUpdateSwing, advanced by
 * UpdateAutoSwing on the server's clock and ended once mSwing reaches mSwingMax; both update paths
 * post kSwingChangedEvent to the GUI.
 */
#include "PlayerData.h"

#include <algorithm>
#include <iterator>

#include "EntityEvent.h"
#include "Event.h"
#include "GUIManager.h"
#include "HostBundleInfo.h"
#include "NPCSSocketService.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "r3aLog.h"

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
    // A count of 5 with 3 costs gives 3. Negative counts are caught before the cast to size_t,
    // which would make them huge.
    return count <= 0 ? 0 : static_cast<uint32_t>(std::min(static_cast<size_t>(count), costs));
}

} // namespace

// Builds a default object, copies over what has to outlast the reset and then replaces this one
// with it. A field added to the class therefore returns to its default here unless it is also
// copied into fresh.
void PlayerData::Reset() {
    PlayerData fresh;
    fresh.mCoin = mCoin;
    fresh.mActivePoints = mActivePoints;
    fresh.mActiveThreshold = mActiveThreshold;
    fresh.mActiveRewardState = mActiveRewardState;
    fresh.mActiveValue2 = mActiveValue2;
    fresh.mConfigText = mConfigText;
    fresh.mReviveWaitSeconds = mReviveWaitSeconds;
    fresh.mReviveCount = mReviveCount;
    std::copy(std::begin(mReviveCosts), std::end(mReviveCosts), std::begin(fresh.mReviveCosts));
    fresh.mRoleRevive = mRoleRevive;
    fresh.mPvpPoints = mPvpPoints;
    fresh.mAccountId = mAccountId;
    fresh.mReportInfo = mReportInfo;
    // The challenge words go back to their defaults only where a fresh account's differ.
    for (int32_t i = 0; i < kPvpConfigCount; ++i) {
        if (i != 1 && i != kPvpConfigCount - 1) {
            fresh.mPvpConfig[i] = mPvpConfig[i];
        }
    }
    for (int32_t type = 0; type < 2; ++type) {
        fresh.mWeekRank[type] = mWeekRank[type];
        // Copied first and reset afterwards, so whatever the rank's own Reset leaves alone is
        // carried over.
        fresh.mWeekRank[type].Reset();
    }
    *this = std::move(fresh);
}

// Clears account values that Reset deliberately carries over; the revival settings and mConfigText
// stay.
void PlayerData::ForgetAccount() {
    mCoin = 0;
    mPvpPoints = 0;
    mActivePoints = 0;
    mActiveRewardState = 0;
    mAccountId.clear();
    mReportInfo.Clear();
}

bool PlayerData::ConsumeProp(int32_t k, uint32_t count) {
    const uint32_t item = ShopModel::GetItemIDFromSPropsType(k);
    const auto it = item != 0 ? mItems.find(item) : mItems.end();
    // Checked before the subtraction because the counts are unsigned and would wrap. A prop used
    // up keeps its entry with a count of 0.
    if (it == mItems.end() || it->second < count) {
        return false;
    }
    r3aLog("PlayerData::ConsumeProp Type: %d, numCosume: %u, current:%u", k, count, it->second);
    it->second -= count;
    return true;
}

void PlayerData::EnableProp(int32_t k) {
    const uint32_t item = ShopModel::GetItemIDFromSPropsType(k);
    if (item != 0) {
        // The count is set, not added to: enabling a prop twice still leaves 1.
        mItems[item] = 1;
        mLocalSettingApplied = true;
    }
}

void PlayerData::SelectRole(const RoleData& role) {
    mRoles[role.type] = role;
    mCurrentRoleType = role.type;
    mLocalSettingApplied = true;
}

void PlayerData::SelectMounts(const MountsData& mount) {
    mMounts[mount.type] = mount;
    mCurrentMountsType = mount.type;
    mLocalSettingApplied = true;
}

// Empties the maps whole, including entries that no local choice wrote, but leaves the current
// role and mount types as they are.
void PlayerData::ResetSetting() {
    if (!mLocalSettingApplied) {
        return;
    }
    mPets.clear();
    mRoles.clear();
    mItems.clear();
    mMounts.clear();
    mLocalSettingApplied = false;
}

// A role's own list decides alone, even when its count comes to 0; the common list serves only
// roles without one.
uint32_t PlayerData::GetRebornMax() const {
    if (const PkgCS::ReviveConfig* own = FindRoleRevive(mRoleRevive, mCurrentRoleType)) {
        return ReviveCount(own->count, std::size(own->consumes));
    }
    return ReviveCount(mReviveCount, std::size(mReviveCosts));
}

// n counts from 0. With 2 own costs and 4 common ones, n = 1 is priced by the role's list, n = 2
// by the common list, and n = 4 by neither, which gives the UINT32_MAX pair.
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
    // The bundle's settings name the pages an operator runs; a key it lacks keeps the built-in page.
    const auto page = [](const char* key, const char* builtIn, bool shown) {
        return URLConfig{host::BundleInfoString(key).value_or(builtIn), shown};
    };
    return {{URLTypeAgreement, page("HalvornAgreementURL", "https://www.halvorn.example/agreement.html", true)},
            {URLTypeWeb, page("HalvornWebURL", "https://www.halvorn.example/", false)},
            {URLTypeOfficialSite, page("HalvornOfficialSiteURL", "https://www.halvorn.example/", true)},
            {URLTypeForum, page("HalvornForumURL", "https://forum.halvorn.example/", true)}};
}

// Takes a new wing count as it is, without limiting it to the maximum. Regeneration can end here
// but not begin: a count that drops below the maximum waits for StartAutoUpdateSwing.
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

void PlayerData::UpdateAutoSwing() {
    const NPCSSocketService* connection = NPCSSocketService::self;
    // The server's time is used only once a heartbeat has been answered; until then no wings are
    // added.
    if (connection != nullptr && connection->IsHeartBeatAnswered()) {
        UpdateAutoSwing(connection->GetServerTime());
    }
}

void PlayerData::UpdateAutoSwing(int64_t serverNow) {
    // A period past the signed range, or none, would divide by zero or go backwards: no wings.
    const int32_t period = static_cast<int32_t>(mSwingRecoverPeriod);
    if (!mSwingRegenerating || mSwing >= mSwingMax || period <= 0) {
        return;
    }
    // The unsigned difference read as signed stays right across a 32-bit wrap, and a server time
    // before the start comes out negative, so the next test rejects it.
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(serverNow) - mSwingRecoverStart);
    if (elapsed < period) {
        return;
    }
    const uint32_t gained = static_cast<uint32_t>(elapsed / period);
    // Compared with the room left instead of adding first, so the sum cannot overflow; the test
    // above has made sure that mSwing is below mSwingMax.
    if (gained >= mSwingMax - mSwing) {
        mSwing = mSwingMax;
        mSwingRegenerating = false;
    } else {
        mSwing += gained;
    }
    PostToGUIManager(9, kSwingChangedEvent, nullptr);
    // Moves the start by whole periods only, keeping the remainder. With a period of 300 and 700
    // elapsed, 2 wings are gained, the start advances by 600 and the other 100 count towards the
    // next wing.
    mSwingRecoverStart += static_cast<uint32_t>(elapsed - elapsed % period);
}

uint32_t PlayerData::GetTimeLeftForFreeSwing() const {
    const NPCSSocketService* connection = NPCSSocketService::self;
    return GetTimeLeftForFreeSwing(connection != nullptr ? connection->GetServerTime() : 0);
}

uint32_t PlayerData::GetTimeLeftForFreeSwing(int64_t serverNow) const {
    if (mSwingRecoverPeriod == 0) {
        return 0;
    }
    // With a start of 1000 and a period of 300, time 1000 gives 299 and time 1299 gives 0. At 1300
    // the subtraction wraps to a huge value, which the next line turns into 0.
    const uint32_t left = mSwingRecoverStart + mSwingRecoverPeriod - 1u - static_cast<uint32_t>(serverNow);
    return left > mSwingRecoverPeriod - 1u ? 0 : left;
}

// Does nothing when the wings are already full, so a running regeneration always has room to fill.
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
        // Gives back what the run consumed, creating an entry for an item no longer in the map.
        // The run's list is not cleared, so a second call would add the same counts again.
        mItems[itemId] += count;
    }
}

} // namespace HalvornGame
