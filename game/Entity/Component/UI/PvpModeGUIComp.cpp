/*
 * Runs a queue of due match results on top of the match mode page. A result is shown, closing it
 * requests its reward, and the reward's reply brings up the next result of the same kind; when one
 * kind runs out, its OnFinish method may start the other. The two Showing flags say whose result
 * is on show and decide which close and reward events count, while the two Waiting flags remember
 * a kind that has to be looked at later. The results themselves stay in the profile's model and
 * the friend flow, so each step reads the first one afresh.
 */
#include "PvpModeGUIComp.h"

#include <string>

#include "ChanllengeData.h"
#include "EntityEvent.h"
#include "Event.h"
#include "FriendChallengeFlow.h"
#include "MainMenuGUIComp.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpModeGUIImpl.h"
#include "SelectionReplies.h"

namespace HalvornGame {

namespace {

// The result page asks to challenge the same friend again.
constexpr int32_t kEventChallengeAgain = 427;

PvpModeGUIImpl* ModePage(GameGUIWinInterface* page) {
    return NPDynamicCast<PvpModeGUIImpl>(page);
}

} // namespace

const Zudad::RTTI PvpModeGUIComp::TYPE("PvpModeGUIComp", &GameGUIComponent::TYPE);

PvpModeGUIComp::PvpModeGUIComp() : GameGUIComponent(kPanelType) {}

PvpModeGUIComp::~PvpModeGUIComp() = default;

const Zudad::RTTI* PvpModeGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PvpModeGUIComp::Clone() const {
    return new PvpModeGUIComp();
}

void PvpModeGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (PvpModeGUIImpl* page = ModePage(mPage)) {
        page->UpdateNewFlags();
    }
    // Flags left from an earlier visit would misroute the first events. The world results start as
    // waiting, so the end of the friend queue, or its being empty from the start, leads on to
    // them.
    mFriendShowing = false;
    mWorldShowing = false;
    mFriendWaiting = false;
    mWorldWaiting = true;
    if (!ShowFriendPvpResult()) {
        OnFinishShowFriendPvp();
    }
}

void PvpModeGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    PvpModeGUIImpl* page = ModePage(mPage);
    if (event == nullptr || page == nullptr || !page->GetVisible()) {
        return;
    }
    switch (event->mId) {
        case EVENT_REPLY_UPDATE_ORIGIN_PVP_LIST:
            page->UpdateNewFlags();
            // A result on show must not be replaced before its reward is settled. If this list
            // arrives during a world result, the flag makes OnFinishShowWorldPvp show the friend
            // results once the world queue is empty.
            if (IsResultShowing()) {
                mFriendWaiting = true;
            } else {
                ShowFriendPvpResult();
            }
            break;
        case EVENT_REPLY_REQUEST_WOLRD_PVP_HISTORY_LIST:
            page->UpdateNewFlags();
            if (IsResultShowing()) {
                mWorldWaiting = true;
            } else {
                ShowWorldPvpResult();
            }
            break;
        case EVENT_MATCH_RESULT_QUIT:
            if (mFriendShowing) {
                GetReward();
            } else if (mWorldShowing) {
                GetWorldReward();
            }
            break;
        case kEventChallengeAgain:
            if (mFriendShowing) {
                // The wish is kept until the reward's reply, because FinishReward needs it there;
                // the reward is requested just as on a plain close.
                mChallengeAgain = true;
                GetReward();
            }
            break;
        case EVENT_REPLY_REQ_CHANLLENGE_REWARD:
            if (mFriendShowing) {
                OnReqGetRewardFinished(SelectionReplies::ResultOf(*event));
            }
            break;
        case EVENT_REPLY_REQUEST_WORLD_PVP_GET_REWARD:
            // Only the reward of the result this page shows moves the queue on.
            if (mWorldShowing) {
                OnGetWorldReward(SelectionReplies::ResultOf(*event));
            }
            break;
        default:
            break;
    }
}

bool PvpModeGUIComp::ShowFriendPvpResult() {
    mFriendShowing = FriendChallengeFlow::ShowFirstResult();
    return mFriendShowing;
}

bool PvpModeGUIComp::ShowWorldPvpResult() {
    // Cleared first, so that both early returns leave no world result marked as showing.
    mWorldShowing = false;
    if (ProfileManager::self == nullptr) {
        return false;
    }
    PVPModel& model = ProfileManager::self->GetPVPModel();
    if (model.GetWorldResults().empty()) {
        return false;
    }
    ChanllengeData shown;
    model.ConvertToChanllengeData(model.GetWorldResults().front(), shown);
    mWorldShowing = true;
    // The result page's owner copies the record while the request is delivered.
    MainMenuGUIComp::ShowPvpResultUI(&shown);
    return true;
}

void PvpModeGUIComp::GetReward() {
    std::string account;
    FriendChallengeFlow::RequestFirstReward(account);
}

void PvpModeGUIComp::GetWorldReward() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const std::vector<WorldPVPItem>& due = ProfileManager::self->GetPVPModel().GetWorldResults();
    if (due.empty()) {
        return;
    }
    // The request works on a copy of the entry, not on a reference into the model's list.
    const WorldPVPItem first = due.front();
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestWorldPVPGetReward(first);
    }
    PopupGUI::ShowNetworkWaiting(false);
}

void PvpModeGUIComp::OnReqGetRewardFinished(int32_t result) {
    const FriendChallengeFlow::RewardOutcome outcome =
        FriendChallengeFlow::FinishReward(result, mChallengeAgain);
    if (outcome == FriendChallengeFlow::RewardOutcome::Refused) {
        return; // the result stays on show and its reward due
    }
    mFriendShowing = false;
    // Only a taken reward moves the queue on; an outcome that is neither refused nor taken ends
    // the friend result without showing another or starting the world results.
    if (outcome == FriendChallengeFlow::RewardOutcome::Taken && !ShowFriendPvpResult()) {
        OnFinishShowFriendPvp();
    }
}

void PvpModeGUIComp::OnGetWorldReward(int32_t result) {
    PopupGUI::HideNetworkLoad();
    // On an error the result page and mWorldShowing stay as they are, so closing the page again
    // repeats the request.
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return;
    }
    mWorldShowing = false;
    MainMenuGUIComp::HidePvpResultUI();
    // Relies on the rewarded entry having left the model's list by now, since the front entry is
    // what gets shown next.
    if (!ShowWorldPvpResult()) {
        OnFinishShowWorldPvp();
    }
}

void PvpModeGUIComp::OnFinishShowFriendPvp() {
    if (mWorldWaiting) {
        // Cleared before the world results are shown, so one wait starts them once; a world list
        // that arrives later during a result sets it again.
        mWorldWaiting = false;
        ShowWorldPvpResult();
    }
    if (PvpModeGUIImpl* page = ModePage(mPage)) {
        page->UpdateNewFlags();
    }
}

void PvpModeGUIComp::OnFinishShowWorldPvp() {
    if (mFriendWaiting) {
        mFriendWaiting = false;
        ShowFriendPvpResult();
    }
    if (PvpModeGUIImpl* page = ModePage(mPage)) {
        page->UpdateNewFlags();
    }
}

} // namespace HalvornGame
