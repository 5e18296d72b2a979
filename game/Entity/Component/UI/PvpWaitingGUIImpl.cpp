/*
 * Fills the waiting page from the profile's match record, moves it from the first versus picture
 * to the second, and turns the confirm click into a request to leave the run. A friend challenge
 * passes through TrySharePvpMsg and OnComfirmSharePvpMsg before it reaches OnPvpResultFinished;
 * other matches go there directly. The message boxes hold no pointer to the page: their answers
 * look it up again through PanelCenter.
 */
#include "PvpWaitingGUIImpl.h"

#include <string>

#include "ChanllengeData.h"
#include "EntityEvent.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PlayAudioMgr.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpPlayerSides.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

NPGUIWindow* PvpWaitingGUIDesign::Create() {
    return new HalvornGame::PvpWaitingGUIImpl();
}

namespace HalvornGame {

namespace {

// Sound cues of the sound tables: the page shows, the first versus picture has ended.
constexpr int32_t kWaitingShownCue = 441;
constexpr int32_t kWaitingVersusCue = 443;
constexpr uint32_t kWaitingFriendChallenge = 1;
constexpr uint32_t kWaitingWorldMatch = 2;
// Button types handed to the message box, not answers: the confirm button comes back to
// OnComfirmSharePvpMsg as 0.
constexpr MessageButtonType kWaitingSendConfirm = 6;
constexpr MessageButtonType kWaitingSendCancel = 7;

// Without a profile this gives 0, which is neither kind: OnShow then uses the friend picture and
// text, while a confirm click leaves the run without offering the message.
uint32_t WaitingRunMatchKind() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().match.matchKind : 0;
}

} // namespace

NP_IMPLEMENT_RTTI(PvpWaitingGUIImpl, ::PvpWaitingGUIDesign)

PvpWaitingGUIImpl::~PvpWaitingGUIImpl() {
    ClearOwner();
}

void PvpWaitingGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PvpWaitingGUIDesign::OnLoadChildren(args);
    BindSides(*this);
}

void PvpWaitingGUIImpl::OnShow(NPGUIEventArgs& args) {
    PvpWaitingGUIDesign::OnShow(args);
    if (ProfileManager::self != nullptr) {
        const ChanllengeData& match = ProfileManager::self->GetGameData().match;
        // The player takes side 0 whichever side of the record is theirs. If the account is side
        // B's, side 0 gets sideB, side 1 gets sideA and the score comes from secondRun; an account
        // matching neither side is treated as B.
        const bool meFirst = match.sideA.accountId == ProfileManager::self->GetAccountId();
        SetPlayerInfo(0, meFirst ? match.sideA : match.sideB);
        SetPlayerInfo(1, meFirst ? match.sideB : match.sideA);
        SetResult(meFirst ? match.firstRun : match.secondRun);
    }
    // Both pictures are switched off before one is chosen, so a page shown again for the other
    // match kind does not keep the earlier one.
    PvpAnimate(mJiesuanPicture, false);
    PvpAnimate(mDengdaiPicture, false);
    PvpAnimate(mLabWaiting1, true);
    const bool world = WaitingRunMatchKind() == kWaitingWorldMatch;
    PvpAnimate(world ? mJiesuanPicture : mDengdaiPicture, true);
    if (mLabWaiting1 != nullptr) {
        mLabWaiting1->SetTextA(
            PvpPageRules::Text(world ? "TEXT_PVP_Waiting_World" : "TEXT_PVP_Waiting_Friend"));
    }
    // A page shown again starts again from the first versus picture.
    PvpAnimate(mVs1Picture, true);
    PvpAnimate(mVs2Picture, false);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kWaitingShownCue);
}

void PvpWaitingGUIImpl::SetResult(const uint32_t* run) {
    // The run is an array of unsigned words, with the score at kRunScore. The cast restores the
    // sign, so a stored 4294967295 is shown as -1. The pointer is read unchecked and must not be
    // null.
    const int32_t score = static_cast<int32_t>(run[ChanllengeData::kRunScore]);
    if (mLabRecord1 != nullptr) {
        mLabRecord1->SetTextA(std::to_string(score));
    }
    r3aLog("PvpWaitingGUIImpl: the player's score %d", score);
}

void PvpWaitingGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    PvpWaitingGUIDesign::OnEventAnimStop(args);
    // The null test matters because mVs1Picture is null when the layout lacks it and would then
    // equal an empty sender. The end of the second picture starts nothing further.
    if (args.sender != nullptr && args.sender == mVs1Picture) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kWaitingVersusCue);
        PvpAnimate(mVs1Picture, false);
        PvpAnimate(mVs2Picture, true);
    }
}

void PvpWaitingGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    PvpWaitingGUIDesign::OnEventMouseClick(args);
    // A layout without the confirm button leaves mBtnConfirm null, so an event without a sender
    // has to be turned away first.
    if (args.sender == nullptr || args.sender != mBtnConfirm) {
        return;
    }
    if (WaitingRunMatchKind() == kWaitingFriendChallenge) {
        TrySharePvpMsg();
    } else {
        OnPvpResultFinished();
    }
}

void PvpWaitingGUIImpl::TrySharePvpMsg() {
    MessageInfo info;
    info.type = kMessagePvpSend;
    info.firstButton = kWaitingSendConfirm;
    info.secondButton = kWaitingSendCancel;
    info.userData = 0;
    // The box may outlive the page: its answer finds the page again, and reaches nothing once it is gone.
    info.slot = [](int32_t button, int64_t data) {
        if (PanelCenter::self == nullptr) {
            return;
        }
        if (auto* page = NPDynamicCast<PvpWaitingGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))) {
            page->OnComfirmSharePvpMsg(button, data);
        }
    };
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    const bool ostrell =
        platform != nullptr && platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    info.params["PlatType"] = ostrell ? "Ostrell" : "Zimo";
    PopupGUI::ShowMessage(info);
}

// Declining, or a missing manager, leaves the run at once. After sending, the exit waits for the
// answer to the second box, so the notice can be read first.
void PvpWaitingGUIImpl::OnComfirmSharePvpMsg(int32_t button, int64_t /*data*/) {
    // The page shows for friend challenges only when the player issued them: side B is the friend.
    if (button != 0 || ProfileManager::self == nullptr || NetworkOpManager::self == nullptr) {
        OnPvpResultFinished();
        return;
    }
    // Taken by reference from the live record; the account addresses the message and the name is
    // used again in the notice below.
    const PlayerDetailData& friendSide = ProfileManager::self->GetGameData().match.sideB;
    NetworkOpManager::self->ShareFriendPvp(friendSide.accountId, friendSide.name);
    // The server passes the message on and answers nothing: the player is told who hears of the
    // challenge and where, over this page, and the run is left once that is read.
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    const bool ostrell =
        platform != nullptr && platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionStringWithArgs("PvpSend_Sent", friendSide.name.c_str(),
                                                                  ostrell ? "Ostrell" : "Zimo"),
                          [](int32_t, int64_t) {
                              if (PanelCenter::self == nullptr) {
                                  return;
                              }
                              // The second box may outlive the page as well; if the page is gone,
                              // its answer posts no exit.
                              if (auto* page = NPDynamicCast<PvpWaitingGUIImpl>(
                                      PanelCenter::self->GetPanel(kPanelType, false))) {
                                  page->OnPvpResultFinished();
                              }
                          });
}

// The common exit of the confirm paths. It stops sound 443, the cue posted when the first versus
// picture ends, before asking to leave; match kind 1 gives target 6 and the others 7.
void PvpWaitingGUIImpl::OnPvpResultFinished() {
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->StopSFX(kWaitingVersusCue);
    }
    int32_t target = PvpPageRules::ClosedTarget(WaitingRunMatchKind());
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_MATCH_RESULT_QUIT, &target);
}

} // namespace HalvornGame
