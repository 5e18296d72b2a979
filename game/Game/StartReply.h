#pragma once

#include <cstdint>

#include "ProfileManager.h"

namespace HalvornGame {

// Start-of-run replies that refuse the run because a trial item in use ran out.
constexpr int32_t kStartReplyRoleExpired = -2;
constexpr int32_t kStartReplyMountExpired = -3;
constexpr int32_t kStartReplyPetExpired = -4;

// For a trial refusal, the profile's forced expiry of that item tells the player (and offers its
// selection); whoever asked for the run shows nothing of its own. False for any other code.
inline bool ForceTrialExpiryOfStartReply(int32_t code) {
    if (code != kStartReplyRoleExpired && code != kStartReplyMountExpired && code != kStartReplyPetExpired) {
        return false;
    }
    if (ProfileManager::self == nullptr) {
        return true;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (code == kStartReplyRoleExpired) {
        player.ForceRoleExpired();
    } else if (code == kStartReplyMountExpired) {
        player.ForceMountsExpired();
    } else {
        player.ForcePetsExpired();
    }
    return true;
}

} // namespace HalvornGame
