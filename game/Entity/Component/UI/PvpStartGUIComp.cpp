/*
 * Drives a world match from the application to the start of the run as a small state machine.
 * OnEvent receives the server's replies and notices, and OnUpdate does the timed work of the
 * current state: the wait for a rival, the status polls or the ready animation. The page reports
 * the end of its animations, and the ready animation needs both that report and the rival's
 * readiness, in either order. The player and the rival are written to the profile's challenge
 * record, which the page reads. Failures go through a message whose answer starts a new attempt or
 * leaves for the hall.
 */
#include "PvpStartGUIComp.h"

#include "Event.h"
#include "GameData.h"
#include "MainMenuGUIComp.h"
#include "NetworkOpManager.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpStartGUIImpl.h"
#include "RankData.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// These ids count only within event category 10, which OnEvent checks before looking at them.
constexpr int32_t kEventApplyReply = 294;
constexpr int32_t kEventRivalFound = 295;
constexpr int32_t kStartEventMatchInfo = 296;
constexpr int32_t kEventRivalReady = 297;
constexpr int32_t kEventMatchNotifyFailed = 302;
constexpr int32_t kEventStatusRefused = 306;
// The arena is closed at this hour.
constexpr int32_t kResultArenaClosed = -116;
// Codes from here up are the connection's, not the server's.
constexpr int32_t kFirstConnectionCode = 10000;
// The status the matching page asks about: the rival's readiness.
constexpr int32_t kStatusMatching = 1;

// Null when there is no profile. A caller that gets a record may therefore use
// ProfileManager::self without testing it again.
ChanllengeData* Record() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData().match : nullptr;
}

// The cast is unchecked, so it may be used only for events whose payload is a NetEventData. A null
// payload stays null.
const NetEventData* ReplyOf(const Zudad::Event& event) {
    return static_cast<const NetEventData*>(event.mData);
}

} // namespace

const Zudad::RTTI PvpStartGUIComp::TYPE("PvpStartGUIComp", &GameGUIComponent::TYPE);

PvpStartGUIComp::PvpStartGUIComp() : GameGUIComponent(kPanelType) {}

PvpStartGUIComp::~PvpStartGUIComp() = default;

const Zudad::RTTI* PvpStartGUIComp::GetRTTI() const {
    return &TYPE;
}

// The new component starts idle; no matching progress is carried over from this one.
Zudad::Component* PvpStartGUIComp::Clone() const {
    return new PvpStartGUIComp();
}

void PvpStartGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    m_PVPModel = ProfileManager::self != nullptr ? &ProfileManager::self->GetPVPModel() : nullptr;
}

PvpStartGUIImpl* PvpStartGUIComp::Page() const {
    return NPDynamicCast<PvpStartGUIImpl>(mPage);
}

// ---- Matching ----

void PvpStartGUIComp::StartMatch() {
    if (ChanllengeData* record = Record()) {
        ProfileManager& profile = *ProfileManager::self;
        PlayerDetailData& me = record->sideA;
        me.accountId = profile.GetAccountId();
        if (const RankData* own = profile.GetPlayerRankData(RANK_TYPE_CLASSIC)) {
            me.score = own->curScore;
            me.name = own->nickname;
            me.logoUrl = own->GetLogoUrl(false);
        }
        me.role = static_cast<uint32_t>(profile.GetPlayerData().GetCurrentRoleType());
        me.mount = static_cast<uint32_t>(profile.GetPlayerData().GetCurrentMountsType());
        me.petType = static_cast<uint32_t>(profile.GetGameData().GetCurrentPetType());
    }
    // ClearMatching sets the state to idle, so it has to run before the state becomes applying
    // below.
    ClearMatching();
    m_ReadyAnimPlayed = false;
    m_RivalFlag = false;
    m_MatchAnimFinished = false;
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestWorldPVPMatchApply();
    }
    m_State = kStateApplying;
}

// Leaves the animation flags alone. Callers that begin a new attempt or abandon one reset those
// themselves.
void PvpStartGUIComp::ClearMatching() {
    m_Polling = false;
    m_PollTime = 0.0f;
    m_PollCount = 0;
    m_WaitTimerOn = false;
    m_WaitedTime = 0.0f;
    m_WaitLimit = 0.0f;
    m_State = kStateIdle;
}

// A missing reply counts as result -1 and ends in the failure message. In the branch for 0 the
// reply is therefore known to be there.
void PvpStartGUIComp::OnApplyReply(const NetEventData* reply) {
    const int32_t result = reply != nullptr ? reply->result : -1;
    if (result == kResultArenaClosed) {
        ClearMatching();
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Match_Not_Open"), kButtonConfirm,
                              m_Answers.To(&PvpStartGUIComp::OnArenaClosed));
    } else if (result == 0) {
        m_State = kStateWaitingRival;
        const auto* limit = reply->data != nullptr ? static_cast<const float*>(reply->data) : nullptr;
        // A limit of no time at all would fail the match before any rival could be found: the
        // server names none then.
        m_WaitLimit = limit != nullptr && *limit > 0.0f ? *limit : kDefaultWaitLimit;
        // The wait is measured from this reply, not from the moment the application was sent.
        m_WaitedTime = 0.0f;
        m_WaitTimerOn = true;
    } else {
        MatchRivalFail();
    }
}

void PvpStartGUIComp::RequestStatus() {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestWorldPVPMatchStatus(kStatusMatching, false);
    }
}

// Ends the wait and begins polling. The request at the end goes out at once and is not counted, so
// up to 20 more follow, each after just over 3 seconds: about a minute before the match counts as
// failed.
void PvpStartGUIComp::FindRivalSuccess() {
    m_WaitTimerOn = false;
    m_WaitedTime = 0.0f;
    m_WaitLimit = 0.0f;
    if (ChanllengeData* record = Record()) {
        // The match notification named the rival into the account data only; the start page, the
        // in-run picture and the result page read the rival's side of the challenge, which would
        // otherwise keep whoever a friend challenge left there, or nobody.
        const WorldMatchRival& found = ProfileManager::self->GetPlayerData().GetWorldMatchRival();
        PlayerDetailData& rival = record->sideB;
        // Only three fields are filled below, so the reset keeps an earlier rival's role, mount or
        // pet from appearing under the new name.
        rival.Reset();
        rival.accountId = found.openId;
        rival.name = found.nickname;
        rival.logoUrl = found.logoUrl;
    }
    m_RivalFlag = false;
    m_Polling = true;
    m_PollTime = 0.0f;
    m_PollCount = 0;
    m_State = kStateRivalFound;
    // The status is asked again every few seconds until the rival is ready: said once, here.
    r3aLog("PvpStartGUIComp: rival found; asking the world match's status until it starts");
    RequestStatus();
}

void PvpStartGUIComp::ShowMatchInfo() {
    // UpdateMatchInfo plays the match animation, so a notice arriving after its end would start it
    // over.
    if (m_MatchAnimFinished) {
        return;
    }
    if (PvpStartGUIImpl* page = Page()) {
        page->UpdateMatchInfo();
    }
}

void PvpStartGUIComp::ShowMatchAnimFinish() {
    // Only noted here: OnUpdate starts the ready animation once the rival is ready as well.
    m_MatchAnimFinished = true;
}

void PvpStartGUIComp::PlayReadyAnim() {
    if (PvpStartGUIImpl* page = Page()) {
        page->PlayReadyAnim();
    }
}

void PvpStartGUIComp::StartBattle() {
    if (PvpStartGUIImpl* page = Page()) {
        page->StartChallenge();
    }
}

// ---- Failures ----

void PvpStartGUIComp::MatchRivalFail() {
    // The failure ends this attempt: a wait or polls left running would fail it a second time
    // under the player's answer.
    m_WaitTimerOn = false;
    // The state itself is left as it was. With both flags off, OnUpdate has nothing to do in the
    // waiting and found states.
    m_Polling = false;
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_PVP_Match_Fail"), kButtonRetry, kButtonCancel,
                          m_Answers.To(&PvpStartGUIComp::OnMatchRetry));
}

void PvpStartGUIComp::OnMatchRetry(int32_t button, int64_t /*data*/) {
    // Button 0 is the first one given to ShowMessage, retry. Any other answer gives the match up.
    if (button == 0) {
        StartMatch();
        return;
    }
    ClearMatching();
    m_ReadyAnimPlayed = false;
    m_RivalFlag = false;
    m_MatchAnimFinished = false;
    ReturnToHall();
}

void PvpStartGUIComp::MatchBeatError() {
    // Going idle before the message appears stops the polls, so no second failure can come up
    // behind it.
    ClearMatching();
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_PVP_Unusual"), kButtonConfirm,
                          m_Answers.To(&PvpStartGUIComp::OnReqPVPEntran));
}

void PvpStartGUIComp::OnReqPVPEntran(int32_t /*button*/, int64_t /*data*/) {
    ReturnToHall();
}

void PvpStartGUIComp::OnArenaClosed(int32_t /*button*/, int64_t /*data*/) {
    ReturnToHall();
}

// Resets the whole challenge record, so neither side of the abandoned match is left for the next
// one to show.
void PvpStartGUIComp::ReturnToHall() {
    OnReqHide(nullptr);
    if (ChanllengeData* record = Record()) {
        record->Reset();
    }
    MainMenuGUIComp::GotoHall();
}

// ---- Events and time ----

void PvpStartGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != 10) {
        return;
    }
    switch (event->mId) {
        case kEventApplyReply:
            OnApplyReply(ReplyOf(*event));
            break;
        case kEventMatchNotifyFailed:
            MatchRivalFail();
            break;
        case kEventRivalFound:
            FindRivalSuccess();
            break;
        case kStartEventMatchInfo:
            ShowMatchInfo();
            break;
        case kEventRivalReady:
            // The match animation may still be running at this point, so the ready animation is
            // left to OnUpdate.
            m_State = kStateRivalReady;
            break;
        case kEventStatusRefused: {
            const NetEventData* reply = ReplyOf(*event);
            const int32_t code = reply != nullptr ? reply->result : -1;
            // Codes such as -5 or 200 end the match. A code of 10000 or more is passed over and
            // the polls go on, so a single connection error does not end it. A missing reply
            // counts as -1 and does end it.
            if (mPage != nullptr && mPage->GetVisible() && code < kFirstConnectionCode) {
                MatchBeatError();
            }
            break;
        }
        default:
            break;
    }
}

void PvpStartGUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (m_State == kStateRivalReady) {
        if (m_MatchAnimFinished && !m_ReadyAnimPlayed) {
            // Set before the call, so the animation starts once per attempt although this branch
            // runs on each update.
            m_ReadyAnimPlayed = true;
            PlayReadyAnim();
        }
    } else if (m_State == kStateRivalFound && m_Polling) {
        if (m_PollCount < kMaxStatusPolls) {
            // The time is compared before it is added. With updates of 1 second, the fourth finds
            // 3.0, which is not above 3.0, and the fifth finds 4.0 and asks.
            if (m_PollTime > m_PollInterval) {
                m_PollTime = 0.0f;
                ++m_PollCount;
                RequestStatus();
            } else {
                m_PollTime += dt;
            }
        } else {
            m_Polling = false;
            m_PollTime = 0.0f;
            m_PollCount = 0;
            MatchRivalFail();
        }
    } else if (m_State == kStateWaitingRival && m_WaitTimerOn) {
        // Same order as the polls: the update after the one that passes the limit reports the
        // failure.
        if (m_WaitedTime > m_WaitLimit) {
            m_WaitedTime = 0.0f;
            m_WaitTimerOn = false;
            MatchRivalFail();
        } else {
            m_WaitedTime += dt;
        }
    }
}

} // namespace HalvornGame
