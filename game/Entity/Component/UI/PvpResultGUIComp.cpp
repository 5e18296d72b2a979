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
#include "WorldPVPItem.h"

namespace HalvornGame {

namespace {

// The result page asks to challenge the same friend again.
constexpr int32_t kEventResultChallengeAgain = 427;
// The int of 10/426: the run ends and the new challenge starts.
constexpr int32_t kFollowUpNewChallenge = 5;
constexpr uint32_t kResultWorldMatch = 2;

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
    mRewardAsked = false;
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
    if (event == nullptr) {
        return;
    }
    if (event->mId == EVENT_REPLY_START_ORI_CHALLENGE && mStartPending) {
        OnStartReply(SelectionReplies::ResultOf(*event));
    } else if (event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == EVENT_MATCH_RESULT_QUIT) {
        TakeRunWorldReward();
    }
}

void PvpResultGUIComp::TakeRunWorldReward() {
    // In the menus the owners of the listing pages take the rewards of the results they queued. The
    // run's own world match is settled by the time its result shows: confirming it takes its
    // reward, so that the prize reaches the purse now and the arena's history does not offer the
    // same result a second time.
    if (!mInRun || mRewardAsked || mShown.matchKind != kResultWorldMatch || mPage == nullptr ||
        !mPage->GetVisible() || NetworkOpManager::self == nullptr) {
        return;
    }
    mRewardAsked = true;
    WorldPVPItem match;
    match.matchId = mShown.challengeId;
    match.rival.accountId = mShown.Rival().accountId;
    NetworkOpManager::self->RequestWorldPVPGetReward(match);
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
