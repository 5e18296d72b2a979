#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BGPData.h"
#include "MountsData.h"
#include "PetData.h"
#include "PkgCS.h"
#include "PointItemData.h"
#include "ReportElement.h"
#include "ReportInfo.h"
#include "RoleData.h"
#include "WeekRankData.h"

namespace HalvornGame {

// The opponent a world match found.
struct WorldMatchRival {
    std::string openId;
    uint32_t value = 0;
    std::string logoUrl;
    std::string nickname;
};

// The web pages the configuration names: the user agreement and the game's web site (the about
// page), the official site and the forum (the feedback page).
enum URLType : int32_t { URLTypeAgreement = 0, URLTypeWeb = 1, URLTypeOfficialSite = 2, URLTypeForum = 3 };

// A configured web page; the flag shows or hides its button.
struct URLConfig {
    std::string url;
    bool flag = true;
};

// The player's account as the game server reports it: counters, wings, the current selections,
// owned items, the server's configuration values, the weekly ranks and the daily report. Memory
// only; the server owns every value and the replies after a login write them anew.
class PlayerData {
public:
    // Back to a fresh account's values (logout). The coins, the points, the activity values, the
    // account id, the daily report, the configuration text, the revival lists and most challenge
    // words stay: the next login's replies overwrite them. ForgetAccount clears what must not
    // outlive the account.
    void Reset();
    // Clears what Reset keeps of the account itself, so that the next account never sees it: its
    // daily report goes from the device too.
    void ForgetAccount();

    // ---- Counters of the basic-profile attributes (their ids in brackets) ----
    uint32_t GetBestScore() const { return mBestScore; } // 31
    void SetBestScore(uint32_t score) { mBestScore = score; }
    uint32_t GetTotalPlaySeconds() const { return mTotalPlaySeconds; } // 33
    void SetTotalPlaySeconds(uint32_t seconds) { mTotalPlaySeconds = seconds; }
    // Values kept as the server sends them (32, 36, 4, 6 and 37, the platform's value).
    uint32_t GetAttr32() const { return mAttr32; }
    void SetAttr32(uint32_t value) { mAttr32 = value; }
    uint32_t GetAttr36() const { return mAttr36; }
    void SetAttr36(uint32_t value) { mAttr36 = value; }
    uint32_t GetAttr4() const { return mAttr4; }
    void SetAttr4(uint32_t value) { mAttr4 = value; }
    uint32_t GetAttr6() const { return mAttr6; }
    void SetAttr6(uint32_t value) { mAttr6 = value; }
    uint32_t GetPlatformAttribute() const { return mPlatformAttribute; }
    void SetPlatformAttribute(uint32_t value) { mPlatformAttribute = value; }
    // Flags 39, 45 and 46 (non-zero values count as set).
    bool GetAttr39() const { return mAttr39; }
    void SetAttr39(bool on) { mAttr39 = on; }
    bool GetAttr45() const { return mAttr45; }
    void SetAttr45(bool on) { mAttr45 = on; }
    bool GetAttr46() const { return mAttr46; }
    void SetAttr46(bool on) { mAttr46 = on; }
    // The start-rush distance of the start-rush item per difficulty mode (58 mode 0, 59 mode 1).
    uint32_t GetStartRushDistance(int32_t mode) const { return mStartRushDistance[mode == 1 ? 1 : 0]; }
    void SetStartRushDistance(int32_t mode, uint32_t metres) {
        mStartRushDistance[mode == 1 ? 1 : 0] = metres;
    }
    // Consecutive login days (12), 1 on the first day.
    uint32_t GetLoginDays() const { return mLoginDays; }
    void SetLoginDays(uint32_t days) { mLoginDays = days; }
    // The login reward page was queued since the last login.
    bool IsLoginRewardShown() const { return mLoginRewardShown; }
    void SetLoginRewardShown(bool shown) { mLoginRewardShown = shown; }
    // Activity points (16) and the activity reward's state (17).
    uint32_t GetActivePoints() const { return mActivePoints; }
    void SetActivePoints(uint32_t points) { mActivePoints = points; }
    uint32_t GetActiveRewardState() const { return mActiveRewardState; }
    void SetActiveRewardState(uint32_t state) { mActiveRewardState = state; }
    // The points the point mall spends (56).
    uint32_t GetPvpPoints() const { return mPvpPoints; }
    void SetPvpPoints(uint32_t points) { mPvpPoints = points; }
    // The point-item type (4 role, 5 mount, 6 pet) of the exchange the point mall sent and whose
    // purchase answer the selection page of that type still waits for; -1 when none.
    static constexpr int32_t kNoPendingPointItem = -1;
    int32_t GetPendingPointItemType() const { return mPendingPointItemType; }
    void SetPendingPointItemType(int32_t type) { mPendingPointItemType = type; }
    // The advanced mode: unlocked (44), seen (47) and the progress toward unlocking it (54).
    bool IsAdvanceModeUnlocked() const { return mAdvanceModeUnlocked; }
    void SetAdvanceModeUnlocked(bool on) { mAdvanceModeUnlocked = on; }
    bool IsAdvanceModeSeen() const { return mAdvanceModeSeen; }
    void SetAdvanceModeSeen(bool on) { mAdvanceModeSeen = on; }
    uint32_t GetAdvanceModeProgress() const { return mAdvanceModeProgress; }
    void SetAdvanceModeProgress(uint32_t progress) { mAdvanceModeProgress = progress; }
    // The account (open id) the game server accepted; the key of the player's own rank entries.
    const std::string& GetAccountId() const { return mAccountId; }
    void SetAccountId(const std::string& accountId) { mAccountId = accountId; }
    // The platform privilege of the login: 0 none, 1 or 2.
    int32_t GetLoginPrivilege() const { return mLoginPrivilege; }
    void SetLoginPrivilege(int32_t privilege) { mLoginPrivilege = privilege; }

    // ---- Local settings (guest play and the debug start page) ----
    // Spends count of special prop k; refuses (false, bag unchanged) when the prop has no item or
    // fewer are owned.
    bool ConsumeProp(int32_t k, uint32_t count);
    // Gives one of special prop k.
    void EnableProp(int32_t k);
    // Owns the role or mount and makes it current.
    void SelectRole(const RoleData& role);
    void SelectMounts(const MountsData& mount);
    // Undoes the local settings: the owned pets, roles, items and mounts are emptied for the next
    // profile requests to fill. Nothing when none was applied.
    void ResetSetting();
    bool IsLocalSettingApplied() const { return mLocalSettingApplied; }

    // The current role, mount and pet as the server sets them (owned or not).
    void SetCurrentRoleType(int32_t type) { mCurrentRoleType = type; }
    void SetCurrentMountsType(int32_t type) { mCurrentMountsType = type; }
    // The lucky charm, copied into the run's lucky-prop word at each run start.
    uint32_t GetLuckyCharm() const { return mLuckyCharm; }
    void SetLuckyCharm(uint32_t word) { mLuckyCharm = word; }
    uint32_t GetUpFriendBonus() const { return mUpFriendBonus; }
    void SetUpFriendBonus(uint32_t bonus) { mUpFriendBonus = bonus; }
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
    // Revives allowed in one run for the current role: its own revival list's count, else the
    // general one.
    uint32_t GetRebornMax() const;
    // The two words of the cost record of the n-th revive of a run (n from 0); the first is
    // crystals. Past the list's end both words are all ones, which no balance pays: no further
    // revive.
    std::vector<uint32_t> GetRebornReqInfo(uint32_t n) const;
    // A friend count below this asks the player to invite friends when the run ends.
    uint32_t GetInviteThreshold() const { return mInviteThreshold; }
    void SetInviteThreshold(uint32_t threshold) { mInviteThreshold = threshold; }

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
    // The two companions of the login-reward value: the gift's item id and its kind (the login
    // reward page's card reads them with the value as the count).
    uint32_t GetLoginRewardItemId() const { return mLoginRewardCompanions[0]; }
    uint32_t GetLoginRewardKind() const { return mLoginRewardCompanions[1]; }
    // A whole login gift, pending until the page that shows it takes it.
    void SetLoginRewardGift(uint32_t itemId, uint32_t kind, uint32_t count) {
        SetLoginRewardValue(count);
        mLoginRewardCompanions[0] = itemId;
        mLoginRewardCompanions[1] = kind;
    }
    // The gift has been shown; it stays stored but is not shown again.
    void TakeLoginReward() { mLoginRewardPending = false; }
    // The new-flag mark of the first unlock flag, set when that flag turns on during the session.
    bool IsUnlockFlagNew() const { return mUnlockFlagNew; }
    void SetUnlockFlagNew(bool isNew) { mUnlockFlagNew = isNew; }

    // Wings: storing a count that reaches the maximum ends their regeneration; the pages hear of
    // every change (9/309).
    void UpdateSwing(uint32_t wings);
    // Regeneration by the server clock (seconds, taken in 32 bits): whole periods elapsed since
    // the start become wings, up to the maximum; the part of a period already run carries over.
    // Nothing until the connection has heard a heartbeat answer (the server clock is unknown).
    void UpdateAutoSwing();
    void UpdateAutoSwing(int64_t serverNow);
    // Seconds until the next wing, 0 once the period is over.
    uint32_t GetTimeLeftForFreeSwing() const;
    uint32_t GetTimeLeftForFreeSwing(int64_t serverNow) const;
    uint32_t GetSwing() const { return mSwing; }
    uint32_t GetSwingMax() const { return mSwingMax; }
    void SetSwingMax(uint32_t max) { mSwingMax = max; }
    bool IsSwingRegenerating() const { return mSwingRegenerating; }
    void SetSwingRegenerating(bool on) { mSwingRegenerating = on; }

    // ---- Owned roles, mounts, pets, point-mall items and backgrounds; trials ----
    // No query makes a record: a type not owned gives the not-owned record or null.
    RoleData GetRoleData(int32_t type) const;
    RoleData GetCurrentRoleData() const { return GetRoleData(mCurrentRoleType); }
    // The current role's type; 1 when it is not owned or not set.
    int32_t GetCurrentRoleType() const;
    uint32_t GetRoleState(int32_t type) const { return GetRoleData(type).state; }
    void SetRoleDataInactive(int32_t type);
    void ResetCurrentRoleType() { mCurrentRoleType = 1; }
    MountsData GetMountsData(int32_t type) const;
    MountsData GetCurrentMountsData() const { return GetMountsData(mCurrentMountsType); }
    // The current mount's type; 0 when it is not owned or not set.
    int32_t GetCurrentMountsType() const;
    uint32_t GetMountsState(int32_t type) const { return GetMountsData(type).state; }
    void SetMountsDataInactive(int32_t type);
    void ResetCurrentMountsType() { mCurrentMountsType = 0; }
    std::vector<PetData>& GetPets() { return mPets; }
    PetData* GetPetByID(uint64_t id);
    const PetData* GetPetByID(uint64_t id) const { return const_cast<PlayerData*>(this)->GetPetByID(id); }
    PetData* GetPetByType(uint32_t type);
    // Removes the first pet of the type, keeping the others' order; its index, 0 when none.
    size_t ClearPetsByType(uint32_t type);
    // Removes the pet of that id, keeping the others' order; false when none has it. Ended trials
    // go this way: a player may own a pet of the same type as the trial.
    bool ClearPetByID(uint64_t id);
    void ResetCurrentPetType() { mCurrentPetId = 0; }
    // The type of the pet taken into runs; 0 when none is or it is not owned.
    int32_t GetSelectedPetType() const;
    std::vector<PointItemData>& GetPointItems() { return mPointItems; }
    PointItemData* GetPointItemByType(uint32_t type);
    PointItemData* GetPointItemByID(uint32_t id);
    std::vector<BGPData>& GetBGPs() { return mBGPs; }
    BGPData* GetBGPByType(uint32_t type);
    // Every frame from the hall: ended backgrounds go; the current one falls back to the other.
    void UpdateBGPInfo(float dt);

    // Trials that ended before the server time: state 0 and expiry 0 (pets are removed). A trial
    // whose expiry is the current second still runs for that second.
    // RefreshRoleExpiredData and RefreshMountsExpiredData end them silently; the ...ExpiredTime
    // forms tell the player and return 0 (none ended), 1 (only trials not in use) or 2 (the one
    // in use). The CheckUse... forms do so only when the trial in use has ended, else 0.
    void RefreshRoleExpiredData();
    void RefreshMountsExpiredData();
    int32_t RefreshRoleExpiredTime();
    int32_t RefreshMountsExpiredTime();
    int32_t RefreshPetExpiredTime();
    int32_t CheckUseRoleExpired();
    int32_t CheckUseMountExpired();
    int32_t CheckUsePetExpired();
    // The server refused a run start because the trial in use ran out: the player is told (the
    // pet is also removed).
    void ForceRoleExpired();
    void ForceMountsExpired();
    void ForcePetsExpired();
    // The trial messages' buttons: open the selection page of the ended trial, or let the hall
    // check the next trial (9/436).
    static void OpenSelectionOrGoOn(int32_t page, void (*show)());
    void OnReqOpenRoleSelect(int32_t code, int64_t userData);
    void OnReqOpenMountSelect(int32_t code, int64_t userData);
    void OnReqOpenPetSelect(int32_t code, int64_t userData);
    void OnReqNextTrialCheck(int32_t code, int64_t userData);
    // The text of an ended-trial message: "TEXT_InUse_Expired" (inUse) or "TEXT_NoInUse_Expired"
    // formatted with the kind's title and the names, however long they are.
    static std::string TrialExpiredText(bool inUse, const std::string& title, const std::string& names);

    // The weekly ranks of rank types 0 and 1 (any other type gives 0).
    WeekRankData& GetWeekRank(int32_t rankType) { return mWeekRank[rankType == 1 ? 1 : 0]; }
    // The daily report, kept in "ReportInfo" once shown; loaded when the server's configuration
    // has arrived.
    ReportInfo& GetReportInfo() { return mReportInfo; }
    bool SaveReportInfo() const { return mReportInfo.Save(); }
    bool LoadReportInfo() { return mReportInfo.Load(); }
    // At logout: the next account must not see this one's report.
    void ClearReportInfo() { mReportInfo.Clear(); }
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

    // Gives back the items used in the run (the profile's run data records them).
    void RecoverProps();

    // Every owned role and mount record (the role list and mount list replies replace them).
    std::map<int32_t, RoleData>& GetRoles() { return mRoles; }
    std::map<int32_t, MountsData>& GetMounts() { return mMounts; }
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
    uint32_t GetRoleLevel(int32_t type) const { return GetRoleData(type).level; }

    // ---- The server's global configuration ----
    int32_t GetActiveThreshold() const { return mActiveThreshold; }
    void SetActiveThreshold(int32_t points) { mActiveThreshold = points; }
    uint32_t GetActiveValue2() const { return mActiveValue2; }
    void SetActiveValue2(uint32_t value) { mActiveValue2 = value; }
    uint32_t GetInviteFriendThreshold() const { return mInviteFriendThreshold; }
    void SetInviteFriendThreshold(uint32_t friends) { mInviteFriendThreshold = friends; }
    uint32_t GetInviteLimitSmall() const { return mInviteLimitSmall; }
    void SetInviteLimitSmall(uint32_t limit) { mInviteLimitSmall = limit; }
    uint32_t GetInviteLimitLarge() const { return mInviteLimitLarge; }
    void SetInviteLimitLarge(uint32_t limit) { mInviteLimitLarge = limit; }
    // The value of the platform the player logged in with.
    uint32_t GetPlatformValue() const { return mPlatformValue; }
    void SetPlatformValue(uint32_t value) { mPlatformValue = value; }
    uint32_t GetGameVersion() const { return mGameVersion; }
    void SetGameVersion(uint32_t version) { mGameVersion = version; }
    const std::string& GetConfigText() const { return mConfigText; }
    void SetConfigText(const std::string& text) { mConfigText = text; }
    // Limits 0 to 5: two friend counts, an achievement count, two percentages and one unread.
    static constexpr int32_t kConfigLimitCount = 6;
    uint32_t GetConfigLimit(int32_t i) const {
        return i >= 0 && i < kConfigLimitCount ? mConfigLimits[i] : 0;
    }
    void SetConfigLimit(int32_t i, uint32_t value) {
        if (i >= 0 && i < kConfigLimitCount) {
            mConfigLimits[i] = value;
        }
    }
    uint32_t GetAutoUseItems() const { return mAutoUseItems; }
    void SetAutoUseItems(uint32_t value) { mAutoUseItems = value; }
    uint32_t GetReviveNoCountdown() const { return mReviveNoCountdown; }
    void SetReviveNoCountdown(uint32_t value) { mReviveNoCountdown = value; }
    uint32_t GetPointDrawCost() const { return mPointDrawCost; }
    void SetPointDrawCost(uint32_t points) { mPointDrawCost = points; }
    // The page of a type; a type never configured gives an empty address, shown.
    URLConfig GetURlConfig(URLType type) const;
    void SetURLConfig(URLType type, const URLConfig& page) { mURLs[type] = page; }
    // The revival block: the offer's wait in whole seconds, and the revives and their costs of the
    // roles without a list of their own (at most ten are kept).
    void SetReviveConfig(const PkgCS::ReviveConfig& revive);
    uint32_t GetReviveWaitSeconds() const { return mReviveWaitSeconds; }
    int32_t GetReviveCount() const { return mReviveCount; }
    // A role's own revival list, under its value as a 16-bit role type; a role that has one keeps it.
    void AddRoleRevive(const PkgCS::ReviveConfig& revive) {
        mRoleRevive.emplace(static_cast<uint16_t>(revive.value), revive);
    }
    const std::map<uint16_t, PkgCS::ReviveConfig>& GetRoleRevive() const { return mRoleRevive; }
    uint32_t GetAdvanceModeNeed() const { return mAdvanceModeNeed; }
    void SetAdvanceModeNeed(uint32_t progress) { mAdvanceModeNeed = progress; }
    uint32_t GetConfigB() const { return mConfigB; }
    void SetConfigB(uint32_t value) { mConfigB = value; }
    bool IsAdvanceModeOpen() const { return mAdvanceModeOpen; }
    void SetAdvanceModeOpen(bool open) { mAdvanceModeOpen = open; }
    // The friend challenges' configuration: 0 the claimed mark of the challenge reward, 1 a value,
    // 2 to 5 the challenge reward.
    static constexpr int32_t kPvpConfigCount = 6;
    uint32_t GetPvpConfig(int32_t i) const { return i >= 0 && i < kPvpConfigCount ? mPvpConfig[i] : 0; }
    void SetPvpConfig(int32_t i, uint32_t value) {
        if (i >= 0 && i < kPvpConfigCount) {
            mPvpConfig[i] = value;
        }
    }

    // The page event that follows every change of the wings.
    static constexpr int32_t kSwingChangedEvent = 309;

private:
    static constexpr uint32_t kFirstPropItemId = 3001;
    static constexpr int32_t kPropTypeNone = 7;
    static constexpr int32_t kReviveCostCount = 10;

    // The four pages of a fresh account.
    static std::map<URLType, URLConfig> DefaultURLs();

    int32_t mCurrentRoleType = 0;
    int32_t mCurrentMountsType = 0;
    uint32_t mLuckyCharm = 0;
    uint32_t mUpFriendBonus = 0;
    std::map<int32_t, RoleData> mRoles;
    std::map<uint32_t, uint32_t> mItems; // item id -> count
    // A new player starts with a few crystals.
    uint32_t mCrystal = 3;
    uint32_t mInviteThreshold = 0;
    uint32_t mBestScore = 0;
    uint32_t mAttr32 = 0;
    uint32_t mAttr36 = 0;
    uint32_t mAttr6 = 0;
    uint32_t mAttr4 = 0;
    uint32_t mStartRushDistance[2] = {};
    uint32_t mTotalPlaySeconds = 0;
    uint32_t mPlatformAttribute = 0;
    bool mAttr39 = true;
    bool mAttr45 = false;
    bool mAttr46 = false;
    uint32_t mLoginDays = 0;
    bool mLoginRewardShown = false;
    uint32_t mActivePoints = 0;
    uint32_t mActiveRewardState = 0;
    uint32_t mPvpPoints = 0;
    int32_t mPendingPointItemType = kNoPendingPointItem;
    bool mAdvanceModeUnlocked = true;
    bool mAdvanceModeSeen = true;
    uint32_t mAdvanceModeProgress = 0;
    std::string mAccountId;
    int32_t mLoginPrivilege = 0;
    bool mLocalSettingApplied = false;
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
    uint32_t mSwingRecoverPeriod = 600;
    uint32_t mSwingRecoverStart = 0;
    std::vector<PetData> mPets;
    std::vector<BGPData> mBGPs;
    std::map<int32_t, MountsData> mMounts;
    std::vector<PointItemData> mPointItems;
    WeekRankData mWeekRank[2];
    ReportInfo mReportInfo;
    uint32_t mShareCounters[2] = {};
    WorldMatchRival mWorldMatchRival;
    uint32_t mSharedSendCount = 0;
    std::map<std::string, uint32_t> mShareStatus;
    uint32_t mInviteTotal = 0;
    int32_t mVitalValue = 0;
    int32_t mActiveThreshold = 100;
    uint32_t mActiveValue2 = 600;
    uint32_t mInviteFriendThreshold = 5;
    uint32_t mInviteLimitSmall = 50;
    uint32_t mInviteLimitLarge = 2;
    uint32_t mPlatformValue = 0;
    uint32_t mGameVersion = 0;
    std::string mConfigText;
    uint32_t mConfigLimits[kConfigLimitCount] = {3, 5, 6, 100, 50, 20};
    uint32_t mAutoUseItems = 0;
    uint32_t mReviveNoCountdown = 0;
    uint32_t mPointDrawCost = 588;
    std::map<URLType, URLConfig> mURLs = DefaultURLs();
    // Until the server's configuration arrives (and offline, where it never does) the run offers
    // two revives, for one and then two crystals.
    uint32_t mReviveWaitSeconds = 0;
    int32_t mReviveCount = 2;
    PkgCS::ReviveConsume mReviveCosts[kReviveCostCount] = {{1, 0}, {2, 0}};
    std::map<uint16_t, PkgCS::ReviveConfig> mRoleRevive;
    uint32_t mAdvanceModeNeed = 0;
    uint32_t mConfigB = 0;
    bool mAdvanceModeOpen = true;
    uint32_t mPvpConfig[kPvpConfigCount] = {0, 100, 0, 0, 0, 0};
};

} // namespace HalvornGame
