/*
 * Drives the friend match page from two sides: the page calls in to send requests, and OnEvent
 * takes the replies and redraws the page. Challenge and AcceptChallenge fill a challenge record
 * before they ask for the start, and a successful start reply sets the game version and moves on
 * to the hall. Flags remember which list requests and which start are still open, so that a reply
 * nobody here asked for hides no wait and pops no result. Finished challenges run as a chain in
 * which a taken reward brings up the next result.
 */
#include "PVPRankUIComp.h"

#include <algorithm>
#include <iterator>

#include "ChanllengeData.h"
#include "EntityEvent.h"
#include "Event.h"
#include "FriendChallengeFlow.h"
#include "MainMenuGUIComp.h"
#include "NetworkOpManager.h"
#include "PVPItemData.h"
#include "PVPModel.h"
#include "PVPRankGUIImpl.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "SelectionReplies.h"

namespace HalvornGame {

namespace {

// A rank list was refreshed (payload: the reply with a pointer to its rank type).
constexpr int32_t kEventRankListRefreshed = 223;
// A friend challenge has started: the hall opens the preparation page.
constexpr int32_t kEventFriendChallengeStarted = 422;
// The result page asks to challenge the same friend again.
constexpr int32_t kEventChallengeAgain = 427;
// The index of the accept-challenges switch among a rank entry's status flags.
constexpr size_t kAcceptChallengeFlag = 1;

// The cast can give null, so callers test the result before using it.
PVPRankGUIImpl* FriendMatchPage(GameGUIWinInterface* page) {
    return NPDynamicCast<PVPRankGUIImpl>(page);
}

// Whether a rank reply succeeded for the friend match list.
bool IsMatchListReply(const Zudad::Event& event) {
    // The tests run in this order because the rank type is read through two pointers, and both
    // must be known to be set first.
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    return reply != nullptr && reply->result == 0 && reply->data != nullptr &&
           *static_cast<const int32_t*>(reply->data) == RANK_TYPE_MATCH;
}

// The static empty string gives the returned reference something that outlives the call when there
// is no profile.
const std::string& PvpRankOwnAccount() {
    static const std::string none;
    return ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : none;
}

// Fills only the role and the mount, which a ranking entry holds; the callers set the account,
// score, name and logo themselves.
void CopySide(const RankData& entry, PlayerDetailData& side) {
    side.role = entry.attributes[RankData::kAttrRoleType];
    side.mount = static_cast<uint32_t>(entry.mountType);
}

} // namespace

const Zudad::RTTI PVPRankUIComp::TYPE("PVPRankUIComp", &GameGUIComponent::TYPE);

PVPRankUIComp::PVPRankUIComp() : GameGUIComponent(kPanelType) {}

PVPRankUIComp::~PVPRankUIComp() = default;

const Zudad::RTTI* PVPRankUIComp::GetRTTI() const {
    return &TYPE;
}

// A clone takes over no state: it starts in mode 0 and asks for the ranking again at its own first
// show.
Zudad::Component* PVPRankUIComp::Clone() const {
    return new PVPRankUIComp();
}

void PVPRankUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (event != nullptr && event->mData != nullptr) {
        // A negative mode is a page shown again after an overlay closed: the mode stays.
        const int32_t mode = *static_cast<const int32_t*>(event->mData);
        // For example, a show with 1 sets the advanced mode, a following show with -1 leaves it at
        // 1, and a show without data puts it back to 0.
        if (mode >= 0) {
            mMode = mode;
        }
    } else {
        mMode = 0;
    }
    // The page gets the mode before the redraw, so that the rows are drawn with the new mode
    // already in place.
    if (PVPRankGUIImpl* page = FriendMatchPage(mPage)) {
        page->SetMode(mMode);
        page->RefreshRankList();
    }
    // Later shows send no request from here and redraw from the ranking the profile already holds.
    if (mFirstShow) {
        mFirstShow = false;
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->UpdateRankData(false, RANK_TYPE_MATCH);
        }
    }
}

void PVPRankUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    PVPRankGUIImpl* page = FriendMatchPage(mPage);
    // The cases below use the page without testing it, so nothing may get past this point without
    // one.
    if (event == nullptr || page == nullptr) {
        return;
    }
    // Read after the base has handled the event, so a show or hide done there already counts.
    const bool visible = page->GetVisible();
    switch (event->mId) {
        case kEventRankListRefreshed:
            // The rows are rebuilt before the scroll position is applied, because the position
            // refers to the new rows.
            if (IsMatchListReply(*event)) {
                page->RefreshRankList();
                page->UpdateScrollPos();
            }
            break;
        case EVENT_REPLY_REQUEST_RANK:
            if (IsMatchListReply(*event)) {
                page->RefreshShowNextPages();
            }
            break;
        // This answers the requests CheckLostPlayerInfo makes, so both challenge lists are redrawn
        // with the records that came in.
        case EVENT_REPLY_REQUEST_PLAYER_INFO:
            page->RefreshOriginPvpList();
            page->RefreshAcceptPvpList();
            break;
        case EVENT_REPLY_SWITCH_CHALLENGE_STATUS:
            OnSwitchChallengeStatus(SelectionReplies::ResultOf(*event));
            break;
        case EVENT_REPLY_UPDATE_ORIGIN_PVP_LIST:
            // Ranking rows show either a challenge button or a wait, which depends on the
            // challenges sent, so both lists are redrawn together, asked for or not.
            page->RefreshOriginPvpList();
            page->RefreshRankList();
            // Only a reply to UpdateOriginPvpList hides the wait and may show a result. The flag
            // is cleared first, so one request is answered once.
            if (mOriginListRequested) {
                mOriginListRequested = false;
                PopupGUI::HideNetworkLoad();
                // A start under way goes to the hall; the results wait for the next visit.
                if (SelectionReplies::ResultOf(*event) == 0 && visible && !mStartPending) {
                    page->CheckLostPlayerInfo();
                    ShowNextPvpResult();
                }
            }
            break;
        case EVENT_REPLY_UPDATE_ACCEPT_PVP_LIST:
            // Unlike the sent list, a received list that was not requested here changes nothing on
            // the page.
            if (mAcceptListRequested) {
                mAcceptListRequested = false;
                PopupGUI::HideNetworkLoad();
                if (SelectionReplies::ResultOf(*event) == 0 && visible) {
                    page->RefreshAcceptPvpList();
                    page->CheckLostPlayerInfo();
                }
            }
            break;
        // Both kinds of start share one handler, since the record already tells who the originator
        // is.
        case EVENT_REPLY_START_ORI_CHALLENGE:
        case EVENT_REPLY_START_ACCEPT_CHALLENGE:
            OnStartReply(SelectionReplies::ResultOf(*event));
            break;
        case EVENT_REPLY_POKE_RECEIVER:
            PopupGUI::HideNetworkLoad();
            OnPoke(SelectionReplies::ResultOf(*event));
            break;
        case EVENT_REPLY_REQ_CHANLLENGE_REWARD:
            if (visible) {
                OnReqGetRewardFinished(SelectionReplies::ResultOf(*event));
            }
            break;
        case EVENT_MENU_ROLE_SELECTION_UPDATE:
            page->UpdateDisplay(PvpRankOwnAccount());
            break;
        case EVENT_MATCH_RESULT_QUIT:
            if (visible) {
                GetReward();
            }
            break;
        case kEventChallengeAgain:
            if (visible) {
                // Must be set before the reward is requested, because OnReqGetRewardFinished hands
                // it to FinishReward when the reply arrives.
                mChallengeAgain = true;
                GetReward();
            }
            break;
        default:
            break;
    }
}

// Side A is the one who issued the challenge, so here the player is side A and the friend side B;
// AcceptChallenge fills them the other way round.
void PVPRankUIComp::Challenge(RankData* rival) {
    ChanllengeData* record = FriendChallengeFlow::Record();
    if (rival == nullptr || record == nullptr) {
        return;
    }
    // The reset has to come before the fields are filled, or it could undo them.
    FriendChallengeFlow::ResetForStart(*record);
    record->mode = static_cast<uint32_t>(mMode);
    record->originator = true;
    // The originator flag and the own account are set before UpdatePlayerChallengeData gets the
    // record, so it can tell which side is the player's.
    record->sideA.accountId = PvpRankOwnAccount();
    ProfileManager::self->GetPVPModel().UpdatePlayerChallengeData(record);
    PlayerDetailData& friendSide = record->sideB;
    friendSide.accountId = rival->openId;
    friendSide.score = rival->curScore;
    friendSide.logoUrl = rival->GetLogoUrl(false);
    friendSide.name = rival->nickname;
    CopySide(*rival, friendSide);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->StartOriChallenge(rival->openId, static_cast<uint32_t>(mMode));
    }
    PopupGUI::ShowNetworkWaiting(true);
    // Until OnStartReply clears this, a reply with the sent list shows no results.
    mStartPending = true;
}

void PVPRankUIComp::AcceptChallenge(PVPItemData* item) {
    ChanllengeData* record = FriendChallengeFlow::Record();
    if (item == nullptr || record == nullptr) {
        return;
    }
    FriendChallengeFlow::ResetForStart(*record);
    // The challenge is played in the mode it was issued in, whatever mode the page shows.
    record->mode = item->mode;
    record->originator = false;
    PlayerDetailData& challenger = record->sideA;
    challenger.accountId = item->key;
    challenger.logoUrl = RankData::GetLogoUrl(item->logoUrl, item->key, false);
    challenger.name = item->nickname;
    challenger.score = item->score;
    // The challenger may be absent from the held ranking; then role and mount stay as the reset
    // left them.
    if (const RankData* entry = ProfileManager::self->GetRankData(item->key, RANK_TYPE_MATCH)) {
        CopySide(*entry, challenger);
    }
    record->sideB.accountId = PvpRankOwnAccount();
    ProfileManager::self->GetPVPModel().UpdatePlayerChallengeData(record);
    // Copies the whole run stored with the challenge, so the record's array must be at least as
    // long as the item's.
    std::copy(std::begin(item->firstRun), std::end(item->firstRun), std::begin(record->firstRun));
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->StartAcceptChallenge(item->key);
    }
    PopupGUI::ShowNetworkWaiting(true);
    mStartPending = true;
}

// Changes nothing locally; the sent list is redrawn by OnPoke once the reply reports success.
void PVPRankUIComp::PokeChalleneg(PVPItemData* item) {
    if (item == nullptr) {
        return;
    }
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->PokeReceiver(item->key, static_cast<uint32_t>(mMode), item->nickname);
    }
    PopupGUI::ShowNetworkWaiting(true);
}

// The held status flag is left alone here and flipped in OnSwitchChallengeStatus, only after the
// server agreed.
void PVPRankUIComp::SwitchChallenge(bool on) {
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SwitchChallengeStatus(on);
    }
}

void PVPRankUIComp::UpdateAcceptPvpList() {
    // Raised before the request goes out, so that the reply finds it set.
    mAcceptListRequested = true;
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->UpdateAcceptPvpList();
    }
}

void PVPRankUIComp::UpdateOriginPvpList() {
    mOriginListRequested = true;
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->UpdateOriginPvpList();
    }
}

void PVPRankUIComp::GetReward() {
    // The account handed over here is used again by OnReqGetRewardFinished to pick the ranking row
    // to redraw.
    FriendChallengeFlow::RequestFirstReward(mRewardAccount);
}

void PVPRankUIComp::OnStartReply(int32_t result) {
    // Cleared for a refusal too, so that results can be shown again after a failed start.
    mStartPending = false;
    PopupGUI::HideNetworkLoad();
    if (result == 0) {
        OnStartChallengeSuccess();
    } else {
        FriendChallengeFlow::ShowStartRefusal(result);
    }
}

void PVPRankUIComp::OnStartChallengeSuccess() {
    if (PVPRankGUIImpl* page = FriendMatchPage(mPage)) {
        page->ShowPvpRank();
    }
    if (ProfileManager::self != nullptr) {
        ChanllengeData& record = ProfileManager::self->GetGameData().match;
        // The game version follows the mode of the match record, and is set before the hall is
        // opened and the started event is posted.
        ProfileManager::self->GetPlayerData().SetGameVersion(record.mode);
        record.matchKind = FriendChallengeFlow::kKindFriendChallenge;
    }
    MainMenuGUIComp::GotoHallForMatch();
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventFriendChallengeStarted);
}

void PVPRankUIComp::OnSwitchChallengeStatus(int32_t result) {
    PopupGUI::HideNetworkLoad();
    // A refused switch keeps the switch the player sees, as the hall does with its own switch.
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return;
    }
    if (ProfileManager::self == nullptr) {
        return;
    }
    if (RankData* own = ProfileManager::self->GetRankData(PvpRankOwnAccount(), RANK_TYPE_MATCH)) {
        // The reply is read only for its result, so the new state is the opposite of the held one:
        // a flag that was true becomes false. This holds as long as each success stands for one
        // switch.
        own->statusFlags[kAcceptChallengeFlag] = !own->statusFlags[kAcceptChallengeFlag];
        if (PVPRankGUIImpl* page = FriendMatchPage(mPage)) {
            page->UpdateDisplay(PvpRankOwnAccount());
        }
    }
}

void PVPRankUIComp::OnPoke(int32_t result) {
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return;
    }
    if (PVPRankGUIImpl* page = FriendMatchPage(mPage)) {
        page->RefreshOriginPvpList();
    }
}

void PVPRankUIComp::OnReqGetRewardFinished(int32_t result) {
    PVPRankGUIImpl* page = FriendMatchPage(mPage);
    if (result == 0 && page != nullptr) {
        page->UpdateDisplay(mRewardAccount);
    }
    // Only the Taken outcome carries the chain on to the next result; with any other outcome it
    // ends here.
    if (FriendChallengeFlow::FinishReward(result, mChallengeAgain) ==
        FriendChallengeFlow::RewardOutcome::Taken) {
        ShowNextPvpResult();
    }
}

void PVPRankUIComp::ShowNextPvpResult() {
    FriendChallengeFlow::ShowFirstResult();
}

} // namespace HalvornGame
