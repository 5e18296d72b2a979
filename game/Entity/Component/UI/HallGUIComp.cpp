/*
 * Runs the hall: it turns server replies, menu events and guide events into calls on the hall page
 * and decides what a show of the hall brings up. CallPage is the way to the page's operations and
 * drops a call when the page is missing. A show either starts the first run at once or goes
 * through the login reward, the week ranking, notices, at most one hint and the check for trials
 * that ran out. When a queued page or a hint closes, that check gets another chance. Members such
 * as the pending friend and the pending expiry page carry state from a request to its later
 * answer.
 */
#include "HallGUIComp.h"

#include <cstdlib>
#include <cstring>

#include "AchievementModel.h"
#include "AutoRun.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "Game.h"
#include "GameGUIWinInterface.h"
#include "GuideGUIImpl.h"
#include "HallGUIImpl.h"
#include "LocalSaveHelper.h"
#include "MailData.h"
#include "MailHeaderInfo.h"
#include "NPSlot.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "RunEventPost.h"
#include "ShareUtils.h"
#include "StrUtils.h"
#include "SystemUtil.h"
#include "TPlatformUtil.h"
#include "TimerManager.h"
#include "WorldLoader.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Ids the hall reacts to that the game's event list does not name.
constexpr int32_t kHallEventRotateQuitDone = 70;
constexpr int32_t kHallEventNoticesDone = 72;
constexpr int32_t kHallEventPetRedPoint = 153;
constexpr int32_t kHallEventRankListsChanged = 223;
constexpr int32_t kHallEventWeekRank = 225;
constexpr int32_t kHallEventMailRemoved = 261;
constexpr int32_t kHallEventSwitchFromOptions = 264;
constexpr int32_t kHallEventRoleSelected = 315;
constexpr int32_t kHallEventMountSelected = 316;
constexpr int32_t kHallEventLocated = 319;
constexpr int32_t kHallEventLocatingFailed = 320;
// This id and the three after it are the ones GuideGUIImpl posts as kEventGuideStartRun,
// kEventGuideGiveHeart, kEventGuideInvite and kEventGuideClosed; the two lists have to stay equal.
constexpr int32_t kHallEventGuideStart = 371;
constexpr int32_t kHallEventGuideSendHeart = 373;
constexpr int32_t kHallEventGuideInvite = 374;
constexpr int32_t kHallEventGuideClosed = 375;
constexpr int32_t kHallEventBasicProfile = 390;
constexpr int32_t kHallEventMailCountsAgain = 391;
constexpr int32_t kHallEventMatchPreparation = 422;
constexpr int32_t kHallEventNextTrialCheck = 436;

// Ids the hall sends.
constexpr int32_t kHallEventAchievementCard = 67;
constexpr int32_t kHallEventShowMarquee = 71;
constexpr int32_t kHallEventShowDailyReport = 143;
constexpr int32_t kHallEventHeartSentSound = 325;
constexpr int32_t kHallEventHallShown = 364;

// The lucky charm's shop item.
constexpr uint32_t kHallLuckyCharmItem = 3006;
// The world load that opens the hall as the player's way in, with the login notices.
constexpr int32_t kHallNoticeLoadType = LOAD_MAIN_MENU;
// The share record of the invitation.
// The send-heart share box: its button frames and the share value of the server report.
constexpr MessageButtonType kHallShareConfirmFrame = 6;
constexpr MessageButtonType kHallShareCancelFrame = 7;
constexpr uint32_t kHallShareTicketValue = 2;

// The start state of the page; a page without it counts as idle.
constexpr int32_t kHallStartIdle = HallGUIImpl::kStartIdle;

// The cast is unchecked, so this may be used only for events whose payload is a NetEventData.
// Events that carry a plain number go through HallIntPayload instead.
const NetEventData* HallReplyOf(const Zudad::Event& event) {
    return static_cast<const NetEventData*>(event.mData);
}

// The result code at the start of a reply; a reply without payload counts as a failure.
int32_t HallResultOf(const Zudad::Event& event) {
    const NetEventData* reply = HallReplyOf(event);
    return reply != nullptr ? reply->result : -1;
}

// The rank type a reply names (its data points at it), or -1 when it names none.
int32_t HallRankTypeOf(const Zudad::Event& event) {
    const NetEventData* reply = HallReplyOf(event);
    return reply != nullptr && reply->data != nullptr ? *static_cast<const int32_t*>(reply->data) : -1;
}

// The hall page refreshes these two lists only. A type of -1 from HallRankTypeOf, for a reply that
// names none, fails this test like any other foreign type.
bool HallIsFriendList(int32_t rankType) {
    return rankType == RANK_TYPE_CLASSIC || rankType == RANK_TYPE_ADVANCE;
}

// The 32-bit value a plain payload points at, or fallback without one.
int32_t HallIntPayload(const Zudad::Event& event, int32_t fallback) {
    return event.mData != nullptr ? *static_cast<const int32_t*>(event.mData) : fallback;
}

uint32_t HallMailCount(MailData& mail, uint32_t type) {
    // Uses find and not an index, so a type without an entry counts as 0 and asking for it adds
    // nothing to the map.
    const auto found = mail.GetCounts().find(type);
    return found != mail.GetCounts().end() ? found->second.count : 0;
}

// The player's own entry of the classic list, or null.
RankData* HallOwnClassicEntry() {
    if (ProfileManager::self == nullptr) {
        return nullptr;
    }
    const std::string& account = ProfileManager::self->GetAccountId();
    return account.empty()
               ? nullptr
               : ProfileManager::self->GetRankModel().GetPageRank(RANK_TYPE_CLASSIC).GetRankData(account);
}

bool HallGuideFlag(LocalSaveHelper::GuideFlag flag) {
    return LocalSaveHelper::self != nullptr && LocalSaveHelper::self->GetGuideFlag(flag);
}

void HallSetGuideFlagsAndSave(std::initializer_list<LocalSaveHelper::GuideFlag> flags) {
    if (LocalSaveHelper::self == nullptr) {
        return;
    }
    // The flags are set together and saved once, so flags that belong to one hint are stored in
    // the same save.
    for (LocalSaveHelper::GuideFlag flag : flags) {
        LocalSaveHelper::self->SetGuideFlag(flag, true);
    }
    LocalSaveHelper::self->SaveLocalInfo();
}

} // namespace

const Zudad::RTTI HallGUIComp::TYPE("HallGUIComp", &GameGUIComponent::TYPE);

// m_Alive holds this component's address and is the token that answer slots watch. It goes away
// with the component, which is how a slot learns that the hall is gone.
HallGUIComp::HallGUIComp() : GameGUIComponent(kPanelType), m_Alive(std::make_shared<HallGUIComp*>(this)) {}

HallGUIComp::~HallGUIComp() {
    // The timer's slot was made on this object, so a timer still waiting must be taken back before
    // the object ends. An id of 0 means that none is waiting.
    if (TimerManager::self != nullptr && m_AutoRunTimer != 0) {
        TimerManager::self->UnRegisterTimer(m_AutoRunTimer);
    }
}

const Zudad::RTTI* HallGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* HallGUIComp::Clone() const {
    return new HallGUIComp();
}

// Wraps a member function as the answer to a message box. The lambda keeps a weak pointer and not
// this: the box may be answered after the hall was destroyed, and then lock gives null and the
// answer is dropped. A strong pointer would keep the token alive and make the test useless.
template <class Method> std::function<void(int32_t, int64_t)> HallGUIComp::AnswerSlot(Method method) {
    std::weak_ptr<HallGUIComp*> alive = m_Alive;
    return [alive, method](int32_t button, int64_t data) {
        if (std::shared_ptr<HallGUIComp*> hall = alive.lock()) {
            ((*hall)->*method)(button, data);
        }
    };
}

// ---- The page ----

void HallGUIComp::CallPage(PageCall call, int64_t value, const std::string& account) {
    // The guide calls have to stay at the end of PageCall. Every value from GuideGotoMail on is
    // sent to the guide page and returns before the hall page's switch, so a hall call added
    // behind them would be swallowed here. The guide page is built on first use and needs no hall
    // page.
    if (call >= PageCall::GuideGotoMail) {
        GuideGUIImpl* guide = GuideGUIImpl::Get();
        if (guide == nullptr) {
            return;
        }
        switch (call) {
            case PageCall::GuideGotoMail:
                guide->ShowGotoMail();
                break;
            case PageCall::GuideSendHeart:
                guide->ShowSendHeart();
                break;
            case PageCall::GuideGiveHeart:
                guide->ShowGiveHeart();
                break;
            case PageCall::GuideInviteFriend:
                guide->ShowInviteFriend();
                break;
            case PageCall::GuideForceInvite:
                guide->ShowForceInvite();
                break;
            default:
                break;
        }
        return;
    }
    // Covers a missing page and a page of another class alike. Both drop the call, so the callers
    // need no test of their own.
    auto* page = NPDynamicCast<HallGUIImpl>(mPage);
    if (page == nullptr) {
        return;
    }
    // One 64-bit argument serves all the calls. These are its two readings: counts are unsigned,
    // rank types are signed.
    const auto count = static_cast<uint32_t>(value);
    const auto rankType = static_cast<int32_t>(value);
    switch (call) {
        case PageCall::TryStartGame:
            page->TryStartGame();
            break;
        case PageCall::ReqToPurchase:
            page->ReqToPurchase();
            break;
        case PageCall::GoToPurchaseDirectly:
            page->GoToPurchaseDirectly();
            break;
        case PageCall::SubGUIQuit:
            page->SubGUIQuit();
            break;
        case PageCall::ResetState:
            page->ResetState(value != 0);
            break;
        case PageCall::SetLuckyCharm:
            page->SetLuckyCharm(count);
            break;
        case PageCall::RefreshRankList:
            page->RefreshRankList(rankType);
            break;
        case PageCall::RefreshShowNextPages:
            page->RefreshShowNextPages(rankType);
            break;
        case PageCall::UpdateScrollPos:
            page->UpdateScrollPos(rankType);
            break;
        case PageCall::UpdateItemDisplay:
            page->UpdateItemDisplay(account);
            break;
        case PageCall::SetNewMailCount:
            page->SetNewMailCount(count);
            break;
        case PageCall::RefreshLbsMessageCount:
            page->RefreshLbsMessageCount(count);
            break;
        case PageCall::RefreshCharacterInfo:
            page->RefreshCharacterInfo();
            break;
        case PageCall::RefreshMountInfo:
            page->RefreshMountInfo();
            break;
        case PageCall::RefreshPetInfo:
            page->RefreshPetInfo();
            break;
        case PageCall::RefreshPetRedPoint:
            page->RefreshPetRedPoint();
            break;
        case PageCall::RefreshUnLockStatus:
            page->RefreshUnLockStatus();
            break;
        case PageCall::UpdateActiveProgress:
            page->UpdateActiveProgress();
            break;
        case PageCall::UpdatePvpNewFlag:
            page->UpdatePvpNewFlag();
            break;
        case PageCall::ShowLBSFailWarning:
            page->ShowLBSFailWarning();
            break;
        case PageCall::ResetLBSBtn:
            page->ResetLBSBtn();
            break;
        case PageCall::ReqLBS:
            page->ReqLBS();
            break;
        default:
            break;
    }
}

int32_t HallGUIComp::GetPageStartState() const {
    const auto* page = NPDynamicCast<HallGUIImpl>(mPage);
    // Taking a missing page as idle means that it does not hold back the trial check in
    // OnQueueStepEnded.
    return page != nullptr ? page->GetStartState() : kHallStartIdle;
}

int32_t HallGUIComp::GetWorldLoadType() const {
    const WorldLoader* loader = Game::self != nullptr ? Game::self->GetWorldLoader() : nullptr;
    return loader != nullptr ? loader->GetCurrentType() : LOAD_NONE;
}

bool HallGUIComp::IsPageVisible() const {
    return mPage != nullptr && mPage->GetVisible();
}

// ---- Creation and show ----

void HallGUIComp::OnFinalize() {
    // The base fetches the page and sets mPage, so it has to run first; the CallPage calls below
    // would be dropped without it.
    GameGUIComponent::OnFinalize();
    if (ProfileManager::self != nullptr) {
        ProfileManager& profile = *ProfileManager::self;
        // Asks for the classic list when none is held or none was requested yet. The refreshes
        // below draw what is held now, and kHallEventRankListsChanged draws the lists again when
        // they change.
        if (profile.GetRankModel().GetPageRank(RANK_TYPE_CLASSIC).entries.empty() ||
            !profile.IsRankRequested(RANK_TYPE_CLASSIC)) {
            profile.UpdateRank(false, RANK_TYPE_CLASSIC);
        }
    }
    // Draws the counts already held, so the badges are filled before the answer to
    // RequestMailCount draws them again.
    RefreshMailBadges();
    if (NetworkOpManager* net = NetworkOpManager::self) {
        net->RequestMailCount();
        net->UpdateAcceptPvpList();
        net->UpdateOriginPvpList();
        net->RequestWolrdPVPHistoryList();
    }
    CallPage(PageCall::RefreshRankList, RANK_TYPE_CLASSIC);
    CallPage(PageCall::RefreshRankList, RANK_TYPE_ADVANCE);
    // Runs here and not on each show, so the chance of the invitation hint is drawn at most once
    // for this hall component.
    CalReqInviteProbability();
}

void HallGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The payload picks the kind of show. With -1 the page is shown and nothing else happens; 0,
    // or no payload, resets the page with false. Any other value resets it with true, and 1 also
    // leaves out the automatic start, the hints and the trial check.
    const int32_t mode = event != nullptr ? HallIntPayload(*event, 0) : 0;
    if (mode == -1) {
        return;
    }
    ArmAutoRun();
    PlayerData* player = ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
    CallPage(PageCall::ResetState, mode != 0 ? 1 : 0);
    CallPage(PageCall::SetLuckyCharm, player != nullptr ? player->GetLuckyCharm() : 0);

    // The hall starts the run by itself only for a player who has finished the tutorial, still has
    // the hall guide pending and has a best score of 0. Any score above 0 brings the normal hall.
    const bool autoStart = LocalSaveHelper::self != nullptr && LocalSaveHelper::self->IsHallGuidePending() &&
                           LocalSaveHelper::self->GetTutorialDone() && player != nullptr &&
                           player->GetBestScore() == 0;
    // An automatic start passes over these pop-ups. The login reward and the week ranking stay
    // due, because their marks change only in the methods skipped here.
    if (!autoStart) {
        TryShowContinuousLogin();
        TryShowWeekRank();
        // A matchKind other than 0 holds the notices back, and CheckForGuide holds back its hints
        // on the same test.
        const bool inMatch =
            ProfileManager::self != nullptr && ProfileManager::self->GetGameData().match.matchKind != 0;
        if (GetWorldLoadType() == kHallNoticeLoadType && !inMatch) {
            ShowNotice();
        }
    }
    if (mode != 1) {
        if (autoStart) {
            // The first real run follows the tutorial at once.
            CallPage(PageCall::TryStartGame);
        } else {
            // The result is kept because a hint delays the trial check: it runs from
            // kHallEventGuideClosed, which clears this flag. If a queued page is up instead, the
            // check waits for EVENT_MENU_QUEUED_PAGE_ENDED.
            m_GuideShown = CheckForGuide();
            if (!m_GuideShown && MainMenuGUIComp::CurMenuShowState() == MENU_DIRECT_NONE) {
                ReqStartTrialCheck(false);
            }
        }
    }
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kHallEventHallShown);
    CallPage(PageCall::UpdatePvpNewFlag);
}

void HallGUIComp::ArmAutoRun() {
    if (!AutoRun::Wanted() || TimerManager::self == nullptr) {
        return;
    }
    // One press per show: a show before the press replaces the waiting one.
    TimerManager::self->UnRegisterTimer(m_AutoRunTimer);
    m_AutoRunTimer = TimerManager::self->RegisterTimer(
        NPMakeSlot(this, &HallGUIComp::OnAutoRunTimer).release(), AutoRun::kFirstPageDelay, false);
}

void HallGUIComp::OnAutoRunTimer(unsigned int timerId) {
    (void)timerId;
    // The timer has fired, so its id is forgotten before anything else; the destructor takes 0 to
    // mean that there is nothing to unregister.
    m_AutoRunTimer = 0;
    // A start already under way (the run right after the tutorial, a player's press) is left alone.
    if (IsPageVisible() && GetPageStartState() == kHallStartIdle) {
        CallPage(PageCall::TryStartGame);
    }
}

// ---- Events ----

void HallGUIComp::OnEvent(Zudad::Event* event) {
    // The base handles the show, hide and rotate-quit requests first and reaches OnReqShow of this
    // class through the virtual call. The switch below therefore has no cases for them.
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_MENU_QUEUED_PAGE_ENDED:
            OnQueueStepEnded();
            break;
        case EVENT_MENU_HALL_TO_PREPARATION:
            // Only the value 2 leads to the purchase step here; a missing payload reads as 0 and
            // does nothing.
            if (HallIntPayload(*event, 0) == 2) {
                CallPage(PageCall::ReqToPurchase);
            }
            break;
        case kHallEventRotateQuitDone:
            CallPage(PageCall::SubGUIQuit);
            break;
        case kHallEventNoticesDone:
            TryShowMarqueeAndReport();
            break;
        case EVENT_MENU_POP_PAGE:
            // The payload names the page that closed. MenuCloseCheck needs it to tell the awaited
            // expiry page from any other.
            if (event->mData != nullptr) {
                MenuCloseCheck(static_cast<const MenuDirectShowData*>(event->mData)->page);
            }
            break;
        case kHallEventPetRedPoint:
            CallPage(PageCall::RefreshPetRedPoint);
            break;
        case EVENT_SHARE_SUCCEEDED:
            // A share result counts as an invitation only while InviteFriend is waiting for one.
            // The flag is cleared first, so a second success event adds neither a counter nor a
            // report.
            if (m_InvitePending) {
                m_InvitePending = false;
                if (ProfileManager::self != nullptr) {
                    ProfileManager::self->GetPlayerData().AddShareCounter(1);
                }
                if (NetworkOpManager::self != nullptr) {
                    NetworkOpManager::self->ReportInvite();
                }
            }
            break;
        case EVENT_SHARE_FAILED:
            m_InvitePending = false;
            break;
        case EVENT_REPLY_PURCHASE_PROPS: {
            const NetEventData* reply = HallReplyOf(*event);
            if (IsPageVisible() && reply != nullptr && reply->data != nullptr &&
                *static_cast<const uint32_t*>(reply->data) == kHallLuckyCharmItem &&
                ProfileManager::self != nullptr) {
                // The count comes from the player data; the reply only says which item was bought.
                // A hidden page can be passed over, because OnReqShow sets the count again on a
                // full show.
                UpdateLuckyCharm(ProfileManager::self->GetPlayerData().GetLuckyCharm());
            }
            break;
        }
        case kHallEventRankListsChanged:
            OnRankListsChanged(*event);
            break;
        case EVENT_REPLY_REQUEST_RANK:
            if (HallResultOf(*event) == 0 && HallIsFriendList(HallRankTypeOf(*event))) {
                CallPage(PageCall::RefreshShowNextPages, HallRankTypeOf(*event));
            }
            break;
        case kHallEventWeekRank:
            TryShowWeekRank();
            break;
        case EVENT_REPLY_REQUEST_MAIL_LIST:
        case EVENT_REPLY_DELETE_MAILS:
        case kHallEventMailRemoved:
        case EVENT_REPLY_REQUEST_MAIL_COUNT:
        case kHallEventMailCountsAgain:
            // Whichever of these events arrives, both badges are worked out again from MailData,
            // so the payload is not read.
            RefreshMailBadges();
            break;
        case EVENT_REPLY_SEND_TICKET: {
            const NetEventData* reply = HallReplyOf(*event);
            // A missing payload becomes a result of -1 so that the handler still runs: it has to
            // close the waiting display that SendSwing opened, and it then reports the error.
            OnSendSwing(reply != nullptr ? *reply : NetEventData{-1, {}, nullptr, nullptr});
            break;
        }
        case EVENT_REPLY_REQUEST_PLAYER_INFO:
            CallPage(PageCall::RefreshRankList, RANK_TYPE_ADVANCE);
            CallPage(PageCall::RefreshRankList, RANK_TYPE_CLASSIC);
            break;
        case EVENT_REPLY_REQUEST_ACTIVE_REWARD:
            if (IsPageVisible()) {
                CallPage(PageCall::UpdateActiveProgress);
            }
            break;
        case EVENT_REPLY_SWITCH_RECV_SWING_STATUS: {
            const NetEventData* reply = HallReplyOf(*event);
            OnSwitchReceiveSwingStatus(reply != nullptr ? *reply : NetEventData{-1, {}, nullptr, nullptr});
            break;
        }
        case kHallEventSwitchFromOptions:
            // Redraws the player's own entry and leaves its flag as it is, unlike
            // OnSwitchReceiveSwingStatus, which turns the flag over.
            if (const RankData* own = HallOwnClassicEntry()) {
                CallPage(PageCall::UpdateItemDisplay, 0, own->openId);
            }
            break;
        case EVENT_REPLY_UPDATE_ORIGIN_PVP_LIST:
        case EVENT_REPLY_UPDATE_ACCEPT_PVP_LIST:
            if (HallResultOf(*event) == 0) {
                CallPage(PageCall::UpdatePvpNewFlag);
            }
            break;
        case kHallEventRoleSelected:
            if (IsPageVisible()) {
                CallPage(PageCall::RefreshCharacterInfo);
            }
            if (ProfileManager::self != nullptr) {
                // The player's entry in the ranking is redrawn too, and this does not depend on
                // the page being visible.
                CallPage(PageCall::UpdateItemDisplay, 0, ProfileManager::self->GetAccountId());
            }
            break;
        case kHallEventMountSelected:
            if (IsPageVisible()) {
                CallPage(PageCall::RefreshMountInfo);
            }
            break;
        case EVENT_PET_LIST_UPDATE:
            if (IsPageVisible()) {
                CallPage(PageCall::RefreshPetInfo);
            }
            break;
        case kHallEventLocated:
            PopupGUI::HideNetworkLoad();
            r3aLog("LBS Locating Success \n");
            ProcessLocating(HallIntPayload(*event, 0));
            break;
        case kHallEventLocatingFailed:
            PopupGUI::HideNetworkLoad();
            r3aLog("LBS Locating Fail\n");
            OnLocatingFailed(HallIntPayload(*event, -1));
            break;
        case kHallEventGuideStart:
            CallPage(PageCall::TryStartGame);
            break;
        case kHallEventGuideSendHeart:
            // The hint's event brings no friend with it. The friend and the list are those that
            // SendSwing stored before it showed the hint, and as the hint flags are now set, this
            // second call sends the ticket.
            SendSwing(m_PendingFriend, m_PendingRankType);
            break;
        case kHallEventGuideInvite:
            // Passing true says that the player comes from the hint's own button, so InviteFriend
            // goes on to the invitation and does not show the hint again.
            InviteFriend(true);
            break;
        case kHallEventGuideClosed:
            // Cleared before the call, because OnQueueStepEnded does nothing while a hint counts
            // as shown.
            m_GuideShown = false;
            OnQueueStepEnded();
            break;
        case kHallEventBasicProfile:
            CallPage(PageCall::RefreshUnLockStatus);
            break;
        case kHallEventMatchPreparation:
            CallPage(PageCall::GoToPurchaseDirectly);
            break;
        case kHallEventNextTrialCheck:
            // Acts as if the awaited expiry page had just closed, which moves the check on to the
            // next kind of trial.
            if (m_PendingExpiryPage != MENU_DIRECT_NONE) {
                MenuCloseCheck(m_PendingExpiryPage);
            }
            break;
        default:
            break;
    }
}

void HallGUIComp::OnQueueStepEnded() {
    // The check waits until no queued page is up, no hint is open and the page is not starting a
    // run. Closed pages and closed hints both lead here, so whichever ends last sets the check
    // off.
    if (MainMenuGUIComp::CurMenuShowState() == MENU_DIRECT_NONE && !m_GuideShown &&
        GetPageStartState() == kHallStartIdle) {
        ReqStartTrialCheck(false);
    }
}

void HallGUIComp::RefreshMailBadges() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    MailData& mail = ProfileManager::self->GetMailData();
    // Ticket mails and system bonus mails share one badge, and messages have their own. With 3
    // tickets, 2 bonuses and 4 messages the mail badge gets 5 and the message badge 4.
    CallPage(PageCall::SetNewMailCount,
             HallMailCount(mail, MAIL_TYPE_TICKET) + HallMailCount(mail, MAIL_TYPE_SYSTEM_BONUS));
    CallPage(PageCall::RefreshLbsMessageCount, HallMailCount(mail, MAIL_TYPE_MESSAGE));
}

void HallGUIComp::OnRankListsChanged(const Zudad::Event& event) {
    if (HallResultOf(event) != 0) {
        return;
    }
    // The pointer cannot be null here: HallResultOf gives -1 for a reply without payload, and only
    // a result of 0 gets this far.
    const NetEventData* reply = HallReplyOf(event);
    // Success without data names no list, so both friend lists are redrawn. With data, only the
    // list it names is, and only if it is one of the two.
    if (reply->data == nullptr) {
        for (int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
            CallPage(PageCall::RefreshRankList, type);
            CallPage(PageCall::UpdateScrollPos, type);
        }
        return;
    }
    const int32_t type = HallRankTypeOf(event);
    if (HallIsFriendList(type)) {
        CallPage(PageCall::RefreshRankList, type);
        CallPage(PageCall::UpdateScrollPos, type);
    }
}

// ---- What a show brings ----

void HallGUIComp::CalReqInviteProbability() {
    if (ProfileManager::self == nullptr || LocalSaveHelper::self == nullptr) {
        return;
    }
    const PageRank& classic = ProfileManager::self->GetRankModel().GetPageRank(RANK_TYPE_CLASSIC);
    // Leaving here does not use up the flag, so with an empty list the draw stays due for a later
    // hall.
    if (classic.entries.empty() || !LocalSaveHelper::self->IsReqInviteWhenGameEnd()) {
        return;
    }
    // The list holds the player too; the server's count of real friends wins when larger.
    int64_t friends = static_cast<int64_t>(classic.entries.size()) - 1;
    if (classic.GetNumRealFriends() > friends) {
        friends = classic.GetNumRealFriends();
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    // Limits 0 and 1 are friend counts, limits 3 and 4 the chances in percent that go with them.
    // The draw gives 0 to 99, so a chance of 30 succeeds for 0 to 29, a chance of 0 not at all and
    // 100 every time. With limits of 5 and 20 friends, a player with 8 misses the first branch and
    // is drawn with limit 4. From 20 friends on nothing is drawn.
    if (friends < player.GetConfigLimit(0)) {
        m_AskToInvite = std::rand() % 100 < static_cast<int64_t>(player.GetConfigLimit(3));
    } else if (friends < player.GetConfigLimit(1)) {
        m_AskToInvite = std::rand() % 100 < static_cast<int64_t>(player.GetConfigLimit(4));
    }
    // Used up whether or not the draw succeeded, so one game end gives at most one draw.
    LocalSaveHelper::self->SetReqInviteWhenGameEnd(false);
}

void HallGUIComp::TryShowContinuousLogin() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (player.GetLoginDays() != 0 && !player.IsLoginRewardShown()) {
        // Marked before the reward is shown, so showing the hall again does not bring it a second
        // time while the mark stands.
        player.SetLoginRewardShown(true);
        MainMenuGUIComp::ShowLoginReward();
    }
}

void HallGUIComp::ShowNotice() {
    // Login notices come first. When there are some, the marquee and the daily report wait for
    // kHallEventNoticesDone; otherwise they follow at once.
    if (NoticeModel::self != nullptr && NoticeModel::self->GetLoginNoticeCount() > 0) {
        MainMenuGUIComp::ShowQueueUI(MENU_DIRECT_BROADCAST);
    } else {
        TryShowMarqueeAndReport();
    }
}

void HallGUIComp::TryShowMarqueeAndReport() {
    if (NoticeModel::self != nullptr && NoticeModel::self->GetMaqueeNoticeCount() > 0) {
        PostToGUIManager(EVENT_CATEGORY_ENTITY, kHallEventShowMarquee);
    }
    ShowDailyReport();
}

void HallGUIComp::TryShowWeekRank() {
    // The notice stays due until a page can show it.
    if (ProfileManager::self != nullptr && ProfileManager::self->IsShowWeekRank() &&
        !MainMenuGUIComp::IsPageMissing(MENU_DIRECT_WEEK_RANK)) {
        ProfileManager::self->SetShowWeekRank(false);
        MainMenuGUIComp::ShowWeekRank();
    }
}

void HallGUIComp::ShowDailyReport() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    ReportInfo& report = player.GetReportInfo();
    // Marked shown only when a page can show it: a report no one saw stays due.
    if (report.shown || report.elements.empty() || MainMenuGUIComp::IsPageMissing(MENU_DIRECT_DAILY_REPORT)) {
        // A report without elements is not marked either, so a later call can still show it once
        // it has some.
        return;
    }
    PostToGUIManager(EVENT_CATEGORY_ENTITY, kHallEventShowDailyReport);
    // The mark is set before SaveReportInfo, so that the saved report carries it.
    report.shown = true;
    player.SaveReportInfo();
}

bool HallGUIComp::CheckForGuide() {
    // Asks for at most one hint and returns true when it did. The order decides which wins: first
    // the way to the mail, then sending hearts, then the invitation. The first two leave a saved
    // flag behind, so they do not come back on the next show.
    if (ProfileManager::self == nullptr || LocalSaveHelper::self == nullptr) {
        return false;
    }
    ProfileManager& profile = *ProfileManager::self;
    if (profile.GetGameData().match.matchKind != 0) {
        return false;
    }
    const PlayerData& player = profile.GetPlayerData();
    // Due while GetSwing gives 2 or less and neither flag is set, so a player already marked as
    // having received a heart does not get it.
    if (!HallGuideFlag(LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN) &&
        !HallGuideFlag(LocalSaveHelper::GUIDE_HEART_RECEIVED) && player.GetSwing() <= 2) {
        CallPage(PageCall::GuideGotoMail);
        HallSetGuideFlagsAndSave({LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN});
        return true;
    }
    const PageRank& classic = profile.GetRankModel().GetPageRank(RANK_TYPE_CLASSIC);
    // Due from the tenth play on. SendSwing explains hearts only while both of these flags are
    // unset, so the single flag saved below is enough to keep its explanation away as well.
    if (!HallGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN) &&
        !HallGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT) && LocalSaveHelper::self->GetPlayCount() >= 10) {
        // Without a real friend the hint stays due: no flag is set, and a later show tests again.
        if (classic.GetNumRealFriends() < 1) {
            return false;
        }
        CallPage(PageCall::GuideSendHeart);
        HallSetGuideFlagsAndSave({LocalSaveHelper::GUIDE_HEART_SENT});
        return true;
    }
    // No flag is saved for this hint. What limits it is the draw in CalReqInviteProbability
    // together with the invitations still allowed.
    if (!m_AskToInvite || !profile.CanInvite()) {
        return false;
    }
    const uint32_t limit = player.GetConfigLimit(1);
    // The list includes the player and the count of real friends does not, hence the two
    // comparisons. With a limit of 20, a list of 20 entries means 19 friends and passes, 21
    // entries mean 20 friends and stop; a count of 20 real friends stops too.
    if (classic.entries.size() > limit || classic.GetNumRealFriends() >= static_cast<int64_t>(limit)) {
        return false;
    }
    const AchievementData* own =
        profile.GetAchievementModel().GetAchievementData(profile.GetAccountId());
    if (own == nullptr) {
        return false;
    }
    for (const auto& [id, item] : *own) {
        (void)id;
        // One matching entry is enough, and the value has to be above the limit: with a limit of
        // 5000, a value of 5000 does not bring the hint and 5001 does.
        if (item.kind == 3 && item.value > player.GetConfigLimit(2)) {
            CallPage(PageCall::GuideForceInvite);
            return true;
        }
    }
    return false;
}

// ---- Trials that ran out ----

int32_t HallGUIComp::ReqStartTrialCheck(bool confirm) {
    // Checks the role, then the mount, then the pet, and stops at the first that has run out. Its
    // page is stored in m_PendingExpiryPage, and MenuCloseCheck goes on with the remaining kinds
    // once that page has closed. Returns 0 when nothing has run out, -1 while an earlier expiry is
    // still being dealt with, and otherwise the result of the check that stopped it.
    if (m_PendingExpiryPage != MENU_DIRECT_NONE) {
        return -1;
    }
    if (ProfileManager::self == nullptr) {
        return 0;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    // The two variants differ in the player data's method they call, not in how the result is
    // used: a nonzero answer stops the sequence either way.
    int32_t result = confirm ? player.CheckUseRoleExpired() : player.RefreshRoleExpiredTime();
    if (result != 0) {
        m_PendingExpiryPage = MENU_DIRECT_CHARACTER_SELECTION;
        return result;
    }
    result = confirm ? player.CheckUseMountExpired() : player.RefreshMountsExpiredTime();
    if (result != 0) {
        m_PendingExpiryPage = MENU_DIRECT_MOUNT_SELECTION;
        return result;
    }
    result = confirm ? player.CheckUsePetExpired() : player.RefreshPetExpiredTime();
    if (result != 0) {
        m_PendingExpiryPage = MENU_DIRECT_PET_SELECTION;
        return result;
    }
    return 0;
}

// Continues the sequence of ReqStartTrialCheck after an expiry page closes, in the same order.
// Each case names the next kind as pending and stops if that kind has run out, else it falls
// through. For example, when the role page closes with the mount still valid and the pet run out,
// pending moves to the mount, then to the pet, and stays there until the pet page closes and sets
// it to none.
void HallGUIComp::MenuCloseCheck(MenuDirectShowState page) {
    // Pages also close for reasons that have nothing to do with a trial; only the awaited one may
    // move the sequence on.
    if (page != m_PendingExpiryPage || ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    switch (page) {
        case MENU_DIRECT_CHARACTER_SELECTION:
            m_PendingExpiryPage = MENU_DIRECT_MOUNT_SELECTION;
            if (player.RefreshMountsExpiredTime() != 0) {
                return;
            }
            [[fallthrough]];
        case MENU_DIRECT_MOUNT_SELECTION:
            m_PendingExpiryPage = MENU_DIRECT_PET_SELECTION;
            if (player.RefreshPetExpiredTime() != 0) {
                return;
            }
            [[fallthrough]];
        case MENU_DIRECT_PET_SELECTION:
            // The end of the sequence. Until the pending page is none again, ReqStartTrialCheck
            // refuses to start a new one.
            m_PendingExpiryPage = MENU_DIRECT_NONE;
            break;
        default:
            break;
    }
}

// ---- Hearts ----

void HallGUIComp::SendSwing(const std::string& friendId, int32_t rankType) {
    // Stored before anything else, because the hint's button and the server's reply both come back
    // later and read the friend from here.
    m_PendingFriend = friendId;
    m_PendingRankType = rankType;
    if (!HallGuideFlag(LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN) &&
        !HallGuideFlag(LocalSaveHelper::GUIDE_HEART_SENT)) {
        // The first heart only explains itself; the hint's own button sends it.
        HallSetGuideFlagsAndSave(
            {LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, LocalSaveHelper::GUIDE_HEART_SENT});
        // The flags are already set at this point, and they have to be: the hint's button leads
        // back into this method, which would otherwise show the hint again and send nothing.
        CallPage(PageCall::GuideGiveHeart);
        return;
    }
    if (NetworkOpManager::self == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    // Stays up until OnSendSwing hides it when the reply arrives.
    PopupGUI::ShowNetworkWaiting(true);
    const int32_t page = ProfileManager::self->GetRankModel().GetPageRank(rankType).page;
    NetworkOpManager::self->SendTicket(friendId, page, static_cast<uint32_t>(rankType));
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kHallEventHeartSentSound);
}

void HallGUIComp::OnSendSwing(const NetEventData& reply) {
    // Done first and for every result, so that no branch below can leave the waiting display
    // standing.
    PopupGUI::HideNetworkLoad();
    // Result 0 offers to share the gift and redraws the friend's entry, and 2 redraws it without
    // an offer. Result 4 gets a message of its own, and every other value, including the -1 of a
    // reply without payload, goes to the general network error.
    switch (reply.result) {
        case 4:
            PopupGUI::ShowLocalizedMessage("TEXT_Has_Refuse_Receive_Ticket");
            break;
        case 0:
            TryShareSendTicket();
            CallPage(PageCall::UpdateItemDisplay, 0, m_PendingFriend);
            break;
        case 2:
            CallPage(PageCall::UpdateItemDisplay, 0, m_PendingFriend);
            break;
        default:
            PopupGUI::ShowNetworkError(reply.result);
            break;
    }
}

void HallGUIComp::TryShareSendTicket() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    std::map<std::string, uint32_t>& actions = player.GetShareStatus();
    // The map's size is the limit on offers: with an allowed count of 3, a map of 3 entries ends
    // here even if this friend is one of them.
    if (actions.size() >= player.GetSharedSendCount()) {
        return;
    }
    const auto stored = actions.find(m_PendingFriend);
    // -1 stands for a friend without an entry. The stored values are unsigned and widened to 64
    // bits, so none of them can be mistaken for it.
    const int64_t action = stored != actions.end() ? static_cast<int64_t>(stored->second) : -1;
    const int32_t platform = TPlatformUtil::GetIns()->GetLoginPlatform();
    // The platforms differ in when they offer again. On the first, any entry for this friend rules
    // the offer out; on the second only a 0 or 1 does, so a stored 2 is offered once more. Other
    // platforms get no offer.
    if (platform == TPlatformUtil::kPlatformOstrell) {
        if (action != -1) {
            return;
        }
    } else if (platform == TPlatformUtil::kPlatformZimo) {
        if (action == 0 || action == 1) {
            return;
        }
    } else {
        return;
    }
    MessageInfo info;
    info.type = kMessageShareInfo;
    info.firstButton = kHallShareConfirmFrame;
    info.secondButton = kHallShareCancelFrame;
    info.lineHeight = 32;
    info.params["PlatType"] = platform == TPlatformUtil::kPlatformOstrell ? "Ostrell" : "Zimo";
    info.slot = AnswerSlot(&HallGUIComp::OnTryShareSendTicket);
    PopupGUI::ShowMessage(info);
}

void HallGUIComp::OnTryShareSendTicket(int32_t button, int64_t data) {
    (void)data;
    // Only button 0 shares; any other answer ends here and changes nothing.
    if (button != 0 || ProfileManager::self == nullptr || NetworkOpManager::self == nullptr) {
        return;
    }
    // The server call needs the friend's nickname as well as the id, so a friend whose player info
    // is not found is not shared with.
    if (const RankData* info = ProfileManager::self->GetPlayerInfo(m_PendingFriend)) {
        NetworkOpManager::self->ShareSendTicket(m_PendingFriend, info->nickname, kHallShareTicketValue);
    }
}

void HallGUIComp::SwitchReceiveSwingStatus() {
    const RankData* own = HallOwnClassicEntry();
    if (own == nullptr || NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    // Asks for the opposite of the current state. The flag itself is left alone until the server
    // has agreed, so a failed request leaves the entry as it was.
    NetworkOpManager::self->SwitchRecvSwingStatus(!own->statusFlags[0]);
}

void HallGUIComp::OnSwitchReceiveSwingStatus(const NetEventData& reply) {
    PopupGUI::HideNetworkLoad();
    if (reply.result != 0) {
        PopupGUI::ShowNetworkError(reply.result);
        return;
    }
    if (ProfileManager::self == nullptr) {
        return;
    }
    const std::string& account = ProfileManager::self->GetAccountId();
    if (account.empty()) {
        return;
    }
    RankModel& ranks = ProfileManager::self->GetRankModel();
    if (RankData* own = ranks.GetPageRank(RANK_TYPE_CLASSIC).GetRankData(account)) {
        // The new state is not read from the reply. Turning the stored flag over gives the
        // requested value, because the request was built from the opposite of this same flag.
        own->statusFlags[0] = !own->statusFlags[0];
        CallPage(PageCall::UpdateItemDisplay, 0, account);
    }
    // The advanced list holds a separate record of the same player, which has to turn as well or
    // the two lists would disagree.
    if (RankData* own = ranks.GetPageRank(RANK_TYPE_ADVANCE).GetRankData(account)) {
        own->statusFlags[0] = !own->statusFlags[0];
    }
}

// ---- Invitations ----

void HallGUIComp::InviteFriend(bool fromGuide) {
    if (LocalSaveHelper::self == nullptr) {
        return;
    }
    // Coming from the hint's button, the flag is set before the test below, so that test cannot
    // send the player back to the same hint. Without the hint, the first press explains the
    // invitation and sends nothing.
    if (fromGuide && !HallGuideFlag(LocalSaveHelper::GUIDE_INVITE_SHOWN)) {
        HallSetGuideFlagsAndSave({LocalSaveHelper::GUIDE_INVITE_SHOWN});
    }
    if (!HallGuideFlag(LocalSaveHelper::GUIDE_INVITE_SHOWN)) {
        HallSetGuideFlagsAndSave({LocalSaveHelper::GUIDE_INVITE_SHOWN});
        CallPage(PageCall::GuideInviteFriend);
        return;
    }
    if (ProfileManager::self != nullptr && ProfileManager::self->CanInvite()) {
        // Only an invitation that goes out waits for the platform's share result (213 or 214): with
        // no invitation record nothing is sent, and a later share must not count as one.
        m_InvitePending =
            ShareUtils::self != nullptr && ShareUtils::GetShareRecord(ShareUtils::kShareInvite) != nullptr;
        if (m_InvitePending) {
            ShareUtils::self->InviteFriends();
        }
        return;
    }
    // Reached only when CanInvite says no or there is no profile; the player gets a message in
    // place of the invitation.
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Reach_Invite_Limit"));
}

// ---- The nearby ranking's position ----

void HallGUIComp::ProcessLocating(int32_t code) {
    // The nearby ranking opens only if the position was handed on: RequestLBS gives 0 when the
    // player has no entry in the classic list or there is no network manager. The button is reset
    // in both cases.
    if (RequestLBS(code > 0) == 1) {
        MainMenuGUIComp::GotoLBS();
    }
    CallPage(PageCall::ResetLBSBtn);
}

int32_t HallGUIComp::RequestLBS(bool flag) {
    const RankData* own = HallOwnClassicEntry();
    if (own == nullptr || NetworkOpManager::self == nullptr) {
        return 0;
    }
    double longitude = 0.0;
    double latitude = 0.0;
    SystemUtil::GetLocation(longitude, latitude);
    PkgCS::PositionInfo position;
    position.construct();
    // The record carries each coordinate as the bit pattern of its double.
    static_assert(sizeof(double) == sizeof(position.location.value1), "a coordinate is 64 bits");
    // Latitude goes to value1 and longitude to value2, the reverse of the order in which
    // GetLocation fills them; swapping the two would place the player elsewhere. The bits are
    // copied because a plain assignment to an integer field would convert the number and lose its
    // fraction.
    std::memcpy(&position.location.value1, &latitude, sizeof(latitude));
    std::memcpy(&position.location.value2, &longitude, sizeof(longitude));
    // ProcessLocating passes true for a locating code above 0, and the record carries it as 1 or
    // 0.
    position.value = flag ? 1 : 0;
    NetworkOpManager::self->LBSSetPosition(position, own->gender);
    return 1;
}

void HallGUIComp::OnLocatingFailed(int32_t code) {
    // Code 0 gives the page's own warning. Code 1 is a timeout and leaves the choice to the
    // player, whose answer arrives in OnLBSTimeOut.
    if (code == 0) {
        CallPage(PageCall::ShowLBSFailWarning);
    } else if (code == 1) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_LBS_LocFail_TimeOut"), kButtonRetry,
                              kButtonCancel, AnswerSlot(&HallGUIComp::OnLBSTimeOut));
    }
}

void HallGUIComp::OnLBSTimeOut(int32_t button, int64_t data) {
    (void)data;
    // Button 0 is the retry and asks for the position again; any other answer gives the page its
    // button back.
    CallPage(button == 0 ? PageCall::ReqLBS : PageCall::ResetLBSBtn);
}

// ---- Other players and the lucky charm ----

void HallGUIComp::ShowAchievementInfo(const std::string& accountId, int32_t value) {
    PlayerAchievementReqData request;
    request.accountId = accountId;
    request.reqType = 0;
    request.value = value;
    // The event gets the address of a local, which ends with this call, so a receiver that needs
    // the request later has to copy it.
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kHallEventAchievementCard, &request);
}

void HallGUIComp::UpdateLuckyCharm(uint32_t count) {
    if (IsPageVisible()) {
        CallPage(PageCall::SetLuckyCharm, count);
    }
}

} // namespace HalvornGame
