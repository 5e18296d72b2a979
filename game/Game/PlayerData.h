#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace HalvornGame {

// A role the player owns.
struct RoleData {
    int32_t type = 1;
    uint32_t level = 1;
};

// A mount the player owns.
struct MountsData {
    int32_t type = 0;
    bool owned = false;
    uint32_t level = 1;
};

// A pet the player owns.
struct PetData {
    uint64_t id = 0;
    int32_t type = 0;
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

    // Wings: one is spent at each online run start and they regenerate up to the maximum, one a
    // period. Setting them tells the pages (9/309); reaching the maximum stops the regeneration.
    uint32_t GetSwing() const { return mSwing; }
    uint32_t GetSwingMax() const { return mMaxSwing; }
    uint32_t GetSwingPeriod() const { return mSwingRecoverPeriod; }
    void SetSwingPeriod(uint32_t seconds) { mSwingRecoverPeriod = seconds; }
    void UpdateSwing(uint32_t wings);
    // Regeneration runs from start (server seconds), only while below the maximum.
    void StartAutoUpdateSwing(uint32_t start);
    bool IsSwingRecovering() const { return mSwingRecovering; }
    uint32_t GetSwingRecoverStart() const { return mSwingRecoverStart; }

    // The pet taken into runs (0 for none) and the owned pets.
    uint64_t GetCurrentPetId() const { return mCurrentPetId; }
    void SetCurrentPetId(uint64_t id) { mCurrentPetId = id; }
    const PetData* GetPetByID(uint64_t id) const {
        for (const PetData& pet : mPets) {
            if (pet.id == id) {
                return &pet;
            }
        }
        return nullptr;
    }
    std::vector<PetData>& GetPets() { return mPets; }

    // Gives back the items used in the run (the profile's run data records them).
    void RecoverProps();
    // A trial role, mount or pet ran out: "TEXT_InUse_Expired" is shown (the pet is also removed).
    void ForceRoleExpired();
    void ForceMountsExpired();
    void ForcePetsExpired();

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
    uint32_t mSwing = 0;
    uint32_t mMaxSwing = 5;
    uint32_t mSwingRecoverPeriod = 0;
    uint32_t mSwingRecoverStart = 0;
    bool mSwingRecovering = false;
    uint64_t mCurrentPetId = 0;
    std::vector<PetData> mPets;
};

} // namespace HalvornGame
