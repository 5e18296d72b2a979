#pragma once

#include <cstdint>
#include <map>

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

private:
    RoleData mCurrentRole;
    MountsData mCurrentMount;
    int32_t mSelectedPetType = 0;
    uint32_t mLuckyCharm = 0;
    uint32_t mUpFriendBonus = 0;
};

} // namespace HalvornGame
