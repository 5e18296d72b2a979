/*
 * Runs the steps of a friend challenge that several page owners share. A start clears the
 * profile's challenge record and loads the reward values, and a refusal becomes a popup. Finished
 * challenges are taken from the front of PVPModel's result list: ShowFirstResult displays that
 * entry, RequestFirstReward claims it, and FinishReward handles the reply. Nothing here removes
 * the entry, so both functions keep working on the same one until the model's list changes.
 */
#include "FriendChallengeFlow.h"

#include <iterator>

#include "ChanllengeData.h"
#include "MainMenuGUIComp.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

ChanllengeData* FriendChallengeFlow::Record() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData().match : nullptr;
}

void FriendChallengeFlow::ResetForStart(ChanllengeData& record) {
    record.Reset();
    record.matchKind = kKindFriendChallenge;
    if (ProfileManager::self == nullptr) {
        return;
    }
    // The server's friend-challenge reward configuration, in the record's reward order.
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    // The position in this array is the config index: rewardCurrency takes value 0 and loserPoints
    // value 4. A changed order would put values into the wrong fields without any error.
    uint32_t* rewards[] = {&record.rewardCurrency, &record.rewardAmount, &record.loserReward,
                           &record.winnerPoints, &record.loserPoints};
    for (size_t i = 0; i < std::size(rewards); ++i) {
        *rewards[i] = player.GetPvpConfig(static_cast<int32_t>(i));
    }
}

void FriendChallengeFlow::ShowStartRefusal(int32_t result) {
    switch (result) {
        case kResultForbidden:
            PopupGUI::ShowLocalizedMessage("TEXT_PVP_Forbidden");
            break;
        case kResultExpired:
            PopupGUI::ShowLocalizedMessage("TEXT_PVP_Expired");
            break;
        case kResultInProgress:
            PopupGUI::ShowLocalizedMessage("TEXT_PVP_Is_In_Progress");
            break;
        default:
            PopupGUI::ShowNetworkError(result);
            break;
    }
}

bool FriendChallengeFlow::ShowFirstResult() {
    if (ProfileManager::self == nullptr) {
        return false;
    }
    PVPModel& model = ProfileManager::self->GetPVPModel();
    if (model.GetChallengeResults().empty()) {
        return false;
    }
    // This copy lives on the stack, so the pointer handed on must not be kept after this function
    // returns.
    ChanllengeData shown;
    model.ConvertToChanllengeData(model.GetChallengeResults().front(), shown);
    // The result page's owner copies the record while the request is delivered.
    MainMenuGUIComp::ShowPvpResultUI(&shown);
    return true;
}

bool FriendChallengeFlow::RequestFirstReward(std::string& account) {
    if (ProfileManager::self == nullptr) {
        return false;
    }
    const std::vector<PVPItemData>& due = ProfileManager::self->GetPVPModel().GetChallengeResults();
    if (due.empty()) {
        return false;
    }
    account = due.front().key;
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->ReqChanllengeReward(account);
    }
    PopupGUI::ShowNetworkWaiting(true);
    return true;
}

void FriendChallengeFlow::ChallengeRecordAgain() {
    const ChanllengeData* record = Record();
    if (record == nullptr) {
        return;
    }
    if (NetworkOpManager::self != nullptr) {
        // Opponent and mode come from the profile's record, not from the result list, so the
        // record must still hold the finished match here.
        NetworkOpManager::self->StartOriChallenge(record->sideB.accountId, record->mode);
    }
    PopupGUI::ShowNetworkWaiting(false);
}

FriendChallengeFlow::RewardOutcome FriendChallengeFlow::FinishReward(int32_t result, bool& challengeAgain) {
    // The claim's overlay goes before anything else, because a rematch below raises its own
    // overlay, which a later hide would take away.
    PopupGUI::HideNetworkLoad();
    // The wish is read and cleared before the result is checked, so a refused claim cannot leave a
    // rematch waiting for a later reply.
    const bool again = challengeAgain;
    challengeAgain = false;
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return RewardOutcome::Refused;
    }
    MainMenuGUIComp::HidePvpResultUI();
    if (again) {
        ChallengeRecordAgain();
        return RewardOutcome::ChallengedAgain;
    }
    return RewardOutcome::Taken;
}

} // namespace HalvornGame
