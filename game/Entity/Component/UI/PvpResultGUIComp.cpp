#include "PvpResultGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "FriendChallengeFlow.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpResultGUIImpl.h"
#include "RunEventPost.h"
#include "SelectionReplies.h"

namespace HalvornGame {

namespace {

// The result page asks to challenge the same friend again.
constexpr int32_t kEventResultChallengeAgain = 427;
// The int of 10/426: the run ends and the new challenge starts.
constexpr int32_t kFollowUpNewChallenge = 5;

} // namespace

const Zudad::RTTI PvpResultGUIComp::TYPE("PvpResultGUIComp", &GameGUIComponent::TYPE);

PvpResultGUIComp::PvpResultGUIComp() : GameGUIComponent(kPanelType) {}

PvpResultGUIComp::~PvpResultGUIComp() = default;

const Zudad::RTTI* PvpResultGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PvpResultGUIComp::Clone() const {
    return new PvpResultGUIComp();
}

void PvpResultGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (event != nullptr && event->mData != nullptr) {
        mInRun = false;
        mShown = *static_cast<const ChanllengeData*>(event->mData);
    } else if (const ChanllengeData* record = FriendChallengeFlow::Record()) {
        // The run's own record, whose kind is the profile's match kind.
        mInRun = true;
        mShown = *record;
    }
    if (auto* page = NPDynamicCast<PvpResultGUIImpl>(mPage)) {
        page->ShowPvpResult(&mShown, mInRun);
    }
}

void PvpResultGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event != nullptr && event->mId == EVENT_REPLY_START_ORI_CHALLENGE && mStartPending) {
        OnStartReply(SelectionReplies::ResultOf(*event));
    }
}

void PvpResultGUIComp::Challenge() {
    ChanllengeData* record = FriendChallengeFlow::Record();
    if (record == nullptr) {
        return;
    }
    // The player's own side of the shown result, whichever side that was.
    const bool issued = mShown.originator;
    const PlayerDetailData player = issued ? mShown.sideA : mShown.sideB;
    const PlayerDetailData rival = issued ? mShown.sideB : mShown.sideA;
    const uint32_t mode = mShown.mode;
    FriendChallengeFlow::ResetForStart(*record);
    record->originator = true;
    record->mode = mode;
    // Each side whole: account, name, picture and the four numbers.
    record->sideA = player;
    record->sideB = rival;
    if (!mInRun) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventResultChallengeAgain);
        return;
    }
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->StartOriChallenge(record->sideB.accountId, record->mode);
    }
    PopupGUI::ShowNetworkWaiting(true);
    mStartPending = true;
}

void PvpResultGUIComp::OnStartReply(int32_t result) {
    mStartPending = false;
    PopupGUI::HideNetworkLoad();
    if (result != 0) {
        FriendChallengeFlow::ShowStartRefusal(result);
        return;
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().match.matchKind = FriendChallengeFlow::kKindFriendChallenge;
    }
    int32_t followUp = kFollowUpNewChallenge;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_MATCH_RESULT_QUIT_FOLLOW_UP, &followUp);
}

} // namespace HalvornGame
