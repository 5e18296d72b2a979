#pragma once

#include <cstdint>
#include <string>

#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

// Start-of-run replies that refuse the run because a trial item in use ran out.
constexpr int32_t kStartReplyRoleExpired = -2;
constexpr int32_t kStartReplyMountExpired = -3;
constexpr int32_t kStartReplyPetExpired = -4;
// Wings short: whoever asked for the run offers the purchase.
constexpr int32_t kStartReplyWingsShort = 1;
// Network codes start here; the retry box has told the player of those.
constexpr int32_t kStartReplyFirstNetworkCode = 10001;

// The language table's text of a refused start, followed by the code, as the kick-off texts are.
inline std::string StartRefusalText(int32_t code) {
    const char* key = "TEXT_Start_Refused";
    if (code == kStartReplyRoleExpired) {
        key = "TEXT_Start_Refused_Role_Expired";
    } else if (code == kStartReplyMountExpired) {
        key = "TEXT_Start_Refused_Mount_Expired";
    } else if (code == kStartReplyPetExpired) {
        key = "TEXT_Start_Refused_Pet_Expired";
    }
    return StrUtils::GetLocalizetionString(key) + "(" + std::to_string(code) + ")";
}

// Tells the player of a run's start the server refused; true when it did, and whoever asked for
// the run then shows nothing of its own and starts nothing. A trial refusal goes through the
// profile's forced expiry of that item, which offers its selection; when that has nothing left to
// end (the hall's own check ended the trial first), and for every other refusal, the refusal's own
// text shows. False for an accepted start, for wings short and for network codes.
inline bool ForceTrialExpiryOfStartReply(int32_t code) {
    if (code == 0 || code == kStartReplyWingsShort || code >= kStartReplyFirstNetworkCode) {
        return false;
    }
    const uint64_t before = PopupGUI::GetRaisedCount();
    if (ProfileManager::self != nullptr) {
        PlayerData& player = ProfileManager::self->GetPlayerData();
        if (code == kStartReplyRoleExpired) {
            player.ForceRoleExpired();
        } else if (code == kStartReplyMountExpired) {
            player.ForceMountsExpired();
        } else if (code == kStartReplyPetExpired) {
            player.ForcePetsExpired();
        }
    }
    if (PopupGUI::GetRaisedCount() == before) {
        PopupGUI::ShowMessage(StartRefusalText(code));
    }
    return true;
}

} // namespace HalvornGame
