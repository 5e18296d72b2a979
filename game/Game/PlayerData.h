#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ReportElement.h"

namespace HalvornGame {

// A role the player owns.
struct RoleData {
    int32_t type = 1;
    uint32_t level = 1;
    uint32_t value0 = 0;
    uint32_t value4 = 0;
};

// A mount the player owns.
struct MountsData {
    int32_t type = 0;
    bool owned = false;
    uint32_t level = 1;
    uint32_t value2 = 0;
};

// A pet the player owns.
struct PetData {
    uint64_t id = 0;
    uint32_t type = 0;
    uint32_t value1 = 0;
    uint32_t typeValue = 0; // from the pet table, 0 for a type it lacks
    uint32_t value3 = 0;
    uint32_t value4 = 0;
};

// A background the player owns.
struct BGPData {
    uint32_t type = 0;
    uint32_t value = 0;
};

// A point-mall item, or the outcome of a draw: a kind and five values.
struct PointItemData {
    uint32_t kind = 0;
    uint32_t values[5] = {};
};

// The weekly result of a rank type and its reward.
struct WeekResultData {
    uint32_t kind = 0;
    uint32_t rewardCode = 0;
    uint32_t rewardCount = 0;
    int32_t rankType = 0;
    uint32_t rankValue = 0;
    uint32_t medal = 0; // 1 to 3 for the first three places, else 0
    bool present = false;
    uint32_t flag = 0;
};

// The opponent a world match found.
struct WorldMatchRival {
    std::string openId;
    uint32_t value = 0;
    std::string logoUrl;
    std::string nickname;
};

// The player's account data. For now the values the run data reads; the rest arrive with the
// profile.
class PlayerData {
public:
    const RoleData& GetCurrentRoleData() const { return mCurrentRole; }
    void SetCurrentRoleData(const RoleData& role) { mCurrentRole = role; }
    const MountsData& GetCurrentMountsData() const { return mCurrentMount; }
    void SetCurrentMountsData(const MountsData& mount) { mCurrentMount = mount; }
    // The selected pet's type, 0 for none.
    int32_t GetSelectedPetType() const { return mSelectedPetType; }
    void SetSelectedPetType(int32_t type) { mSelectedPetType = type; }
    // The lucky charm, copied into the run's lucky-prop word at each run start.
    uint32_t GetLuckyCharm() const { return mLuckyCharm; }
    void SetLuckyCharm(uint32_t word) { mLuckyCharm = word; }
    uint32_t GetUpFriendBonus() const { return mUpFriendBonus; }
    void SetUpFriendBonus(uint32_t bonus) { mUpFriendBonus = bonus; }
    // The record of an owned role, or null.
    const RoleData* GetRoleData(int32_t type) const {
        auto it = mRoles.find(type);
        return it != mRoles.end() ? &it->second : nullptr;
    }
    void SetRoleData(const RoleData& role) { mRoles[role.type] = role; }
    // The count of special item k owned (bag item 3001 + k); 0 for 7, which means none.
    uint32_t GetLeftNumProp(int32_t k) const {
        if (k < 0 || k >= kPropTypeNone) {
            return 0;
        }
        auto it = mItems.find(kFirstPropItemId + static_cast<uint32_t>(k));
        return it != mItems.end() ? it->second : 0;
    }
    void SetItemCount(uint32_t itemId, uint32_t count) { mItems[itemId] = count; }
    uint32_t GetItemCount(uint32_t itemId) const {
        auto it = mItems.find(itemId);
        return it != mItems.end() ? it->second : 0;
    }

    // Crystals, the currency revives are paid in.
    uint32_t GetCrystal() const { return mCrystal; }
    void SetCrystal(uint32_t crystals) { mCrystal = crystals; }
    // Revives allowed in one run for the current role.
    uint32_t GetRebornMax() const { return mRebornMax; }
    void SetRebornMax(uint32_t max) { mRebornMax = max; }
    // The cost record of the n-th revive of a run (n from 0); the first value is crystals. Past the
    // table's end the last record holds.
    std::vector<uint32_t> GetRebornReqInfo(uint32_t n) const;
    void SetRebornCosts(const std::vector<uint32_t>& crystals) { mRebornCosts = crystals; }
    // A friend count below this asks the player to invite friends when the run ends.
    uint32_t GetInviteThreshold() const { return mInviteThreshold; }
    void SetInviteThreshold(uint32_t threshold) { mInviteThreshold = threshold; }

    // The account values the server's basic-profile attributes write, by attribute id (flags are
    // values, non-zero meaning set); 0 for one never written.
    uint32_t GetAttributeValue(uint32_t id) const {
        auto it = mAttributeValues.find(id);
        return it != mAttributeValues.end() ? it->second : 0;
    }
    void SetAttributeValue(uint32_t id, uint32_t value) { mAttributeValues[id] = value; }
    uint32_t GetCoin() const { return mCoin; }
    void SetCoin(uint32_t coins) { mCoin = coins; }
    uint64_t GetCurrentPetId() const { return mCurrentPetId; }
    void SetCurrentPetId(uint64_t id) { mCurrentPetId = id; }
    uint32_t GetCurrentBGP() const { return mCurrentBGP; }
    void SetCurrentBGP(uint32_t type) { mCurrentBGP = type; }
    // The login-reward value: storing one clears its two companions and marks it pending.
    void SetLoginRewardValue(uint32_t value) {
        mLoginReward = value;
        mLoginRewardCompanions[0] = 0;
        mLoginRewardCompanions[1] = 0;
        mLoginRewardPending = true;
    }
    uint32_t GetLoginRewardValue() const { return mLoginReward; }
    bool IsLoginRewardPending() const { return mLoginRewardPending; }
    // The new-flag mark of the first unlock flag, set when that flag turns on during the session.
    bool IsUnlockFlagNew() const { return mUnlockFlagNew; }
    void SetUnlockFlagNew(bool isNew) { mUnlockFlagNew = isNew; }

    // Wings: storing a count that reaches the maximum ends their regeneration; the pages hear of
    // every change (9/309).
    void UpdateSwing(uint32_t wings);
    uint32_t GetSwing() const { return mSwing; }
    uint32_t GetSwingMax() const { return mSwingMax; }
    void SetSwingMax(uint32_t max) { mSwingMax = max; }
    bool IsSwingRegenerating() const { return mSwingRegenerating; }
    void SetSwingRegenerating(bool on) { mSwingRegenerating = on; }

    // Owned pets, backgrounds, mounts and point-mall items.
    std::vector<PetData>& GetPets() { return mPets; }
    PetData* GetPetByID(uint64_t id);
    std::vector<BGPData>& GetBGPs() { return mBGPs; }
    BGPData* GetBGPByType(uint32_t type);
    // The record of a mount type, made (not owned) on first use.
    MountsData& GetMountsData(int32_t type) { return mMounts[type]; }
    std::vector<PointItemData>& GetPointItems() { return mPointItems; }

    // Weekly rank results of rank types 0 and 1, and whether one waits to be shown.
    WeekResultData& GetWeekResult(int32_t rankType) { return mWeekResults[rankType == 1 ? 1 : 0]; }
    bool IsWeekResultPending() const { return mWeekResultPending; }
    void SetWeekResultPending(bool pending) { mWeekResultPending = pending; }
    // The daily report and whether the player has seen it.
    std::vector<ReportElement>& GetDailyReport() { return mDailyReport; }
    bool IsDailyReportSeen() const { return mDailyReportSeen; }
    void SetDailyReportSeen(bool seen) { mDailyReportSeen = seen; }
    // The two share counters; the first grows by one with each share to the social space.
    uint32_t GetShareCounter(int32_t i) const { return mShareCounters[i == 1 ? 1 : 0]; }
    void SetShareCounters(uint32_t first, uint32_t second) {
        mShareCounters[0] = first;
        mShareCounters[1] = second;
    }
    WorldMatchRival& GetWorldMatchRival() { return mWorldMatchRival; }
    // Regeneration: one wing a period (seconds), from start (server seconds), only while below
    // the maximum.
    uint32_t GetSwingPeriod() const { return mSwingRecoverPeriod; }
    void SetSwingPeriod(uint32_t seconds) { mSwingRecoverPeriod = seconds; }
    void StartAutoUpdateSwing(uint32_t start);
    bool IsSwingRecovering() const { return mSwingRegenerating; }
    uint32_t GetSwingRecoverStart() const { return mSwingRecoverStart; }
    const PetData* GetPetByID(uint64_t id) const { return const_cast<PlayerData*>(this)->GetPetByID(id); }

    // Gives back the items used in the run (the profile's run data records them).
    void RecoverProps();
    // A trial role, mount or pet ran out: "TEXT_InUse_Expired" is shown (the pet is also removed).
    void ForceRoleExpired();
    void ForceMountsExpired();
    void ForcePetsExpired();

    // Every owned role and mount record (the role list and mount list replies replace them).
    std::map<int32_t, RoleData>& GetRoles() { return mRoles; }
    std::map<int32_t, MountsData>& GetMounts() { return mMounts; }
    // Other players' pets by open id, as the server last listed them.
    std::map<std::string, std::vector<uint32_t>>& GetOtherPlayersPets() { return mOtherPlayersPets; }
    // Stores the wing count without telling the pages (the wing refresh of the ticket reply).
    void SetSwing(uint32_t wings) { mSwing = wings; }
    // Wings sent to friends through the messaging apps, and the share status by friend open id.
    uint32_t GetSharedSendCount() const { return mSharedSendCount; }
    void SetSharedSendCount(uint32_t count) { mSharedSendCount = count; }
    std::map<std::string, uint32_t>& GetShareStatus() { return mShareStatus; }
    void AddShareCounter(int32_t i) { ++mShareCounters[i == 1 ? 1 : 0]; }
    // Friends the player has invited, as the server counts them.
    uint32_t GetInviteTotal() const { return mInviteTotal; }
    void SetInviteTotal(uint32_t total) { mInviteTotal = total; }
    // The account value of the game's vital configuration.
    int32_t GetVitalValue() const { return mVitalValue; }
    void SetVitalValue(int32_t value) { mVitalValue = value; }
    // The level of an owned role; a role not owned counts as a new one.
    uint32_t GetRoleLevel(int32_t type) const {
        const RoleData* role = GetRoleData(type);
        return role != nullptr ? role->level : RoleData().level;
    }

    // The page event that follows every change of the wings.
    static constexpr int32_t kSwingChangedEvent = 309;

private:
    static constexpr uint32_t kFirstPropItemId = 3001;
    static constexpr int32_t kPropTypeNone = 7;

    RoleData mCurrentRole;
    MountsData mCurrentMount;
    int32_t mSelectedPetType = 0;
    uint32_t mLuckyCharm = 0;
    uint32_t mUpFriendBonus = 0;
    std::map<int32_t, RoleData> mRoles;
    std::map<uint32_t, uint32_t> mItems; // item id -> count
    // Offline stock: two revives a run, one then two crystals; a new player starts with a few.
    uint32_t mCrystal = 3;
    uint32_t mRebornMax = 2;
    std::vector<uint32_t> mRebornCosts = {1, 2};
    uint32_t mInviteThreshold = 0;
    std::map<uint32_t, uint32_t> mAttributeValues;
    uint32_t mCoin = 0;
    uint64_t mCurrentPetId = 0;
    uint32_t mCurrentBGP = 0;
    uint32_t mLoginReward = 0;
    uint32_t mLoginRewardCompanions[2] = {};
    bool mLoginRewardPending = false;
    bool mUnlockFlagNew = false;
    uint32_t mSwing = 0;
    uint32_t mSwingMax = 5;
    bool mSwingRegenerating = false;
    uint32_t mSwingRecoverPeriod = 0;
    uint32_t mSwingRecoverStart = 0;
    std::vector<PetData> mPets;
    std::vector<BGPData> mBGPs;
    std::map<int32_t, MountsData> mMounts;
    std::vector<PointItemData> mPointItems;
    WeekResultData mWeekResults[2];
    bool mWeekResultPending = false;
    std::vector<ReportElement> mDailyReport;
    bool mDailyReportSeen = false;
    uint32_t mShareCounters[2] = {};
    WorldMatchRival mWorldMatchRival;
    std::map<std::string, std::vector<uint32_t>> mOtherPlayersPets;
    uint32_t mSharedSendCount = 0;
    std::map<std::string, uint32_t> mShareStatus;
    uint32_t mInviteTotal = 0;
    int32_t mVitalValue = 0;
};

} // namespace HalvornGame
