/*
 * Connects the mailbox page to the network: it starts the fetches, sends the take requests and
 * turns reply events into page refreshes and messages. OnOpenMailBox resets three fetch states,
 * one per tab; a TryUpdate method moves its state to fetching, and the reply handled in OnEvent
 * moves it to fetched, or back to not fetched on failure. Take requests put up a waiting display
 * that the matching reply removes. The page may be missing at any point, so states are kept up to
 * date whether or not there is a page to refresh.
 */
#include "MailBoxUIComp.h"

#include <cstdint>
#include <ctime>
#include <vector>

#include "BroadCastGUIImpl.h"
#include "EntityEvent.h"
#include "Event.h"
#include "LocalSaveHelper.h"
#include "MailBoxGUIImpl.h"
#include "MailData.h"
#include "NetworkOpManager.h"
#include "NoticeData.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

// These ids are compared with event->mId in OnEvent, so each must equal the number under which its
// event is sent.
constexpr int32_t kMailBoxEventMailList = 234;
constexpr int32_t kEventTicketsReceived = 241;
constexpr int32_t kEventBonusReceived = 242;
constexpr int32_t kMailBoxEventPlayerInfo = 250;
constexpr int32_t kMailBoxEventMailDeleted = 261;
constexpr int32_t kMailBoxEventAllNotice = 272;
constexpr int32_t kMailBoxEventMailCount = 278;
constexpr int32_t kEventOpenMailBox = 367;
constexpr int32_t kMailBoxEventNewPet = 411;

// The bonus reply's results the page knows: the stock of the item is full; the attachment was
// taken already (the mail is gone all the same).
constexpr int32_t kResultStockLimit = -9;
constexpr int32_t kResultBonusTakenAlready = 2;
// The received-hearts toast is formatted into this many bytes.
constexpr size_t kReceivedTipBytes = 100;

MailBoxGUIImpl* MailBoxPage(GameGUIWinInterface* page) {
    return NPDynamicCast<MailBoxGUIImpl>(page);
}

MailData* MailBoxMails() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetMailData() : nullptr;
}

// Gives the total count, not the unread one that the badges use. A missing profile and a type
// without an entry both give 0.
uint32_t MailBoxCount(uint32_t type) {
    MailData* mails = MailBoxMails();
    if (mails == nullptr) {
        return 0;
    }
    const auto& counts = mails->GetCounts();
    const auto it = counts.find(type);
    return it != counts.end() ? it->second.count : 0;
}

uint32_t MailBoxNow() {
    return static_cast<uint32_t>(std::time(nullptr));
}

// Taking a heart or a bonus is remembered once, so the receive-heart guide is not shown again.
void MailBoxNoteHeartReceived() {
    LocalSaveHelper* options = LocalSaveHelper::self;
    // The flag is tested first, so the local data is saved only the first time. The page's
    // CheckForGuide reads the same flag.
    if (options != nullptr && !options->GetGuideFlag(LocalSaveHelper::GUIDE_HEART_RECEIVED)) {
        options->SetGuideFlag(LocalSaveHelper::GUIDE_HEART_RECEIVED, true);
        options->SaveLocalInfo();
    }
}

} // namespace

const Zudad::RTTI MailBoxUIComp::TYPE("MailBoxUIComp", &GameGUIComponent::TYPE);

MailBoxUIComp::MailBoxUIComp() : GameGUIComponent(kPanelType) {}

MailBoxUIComp::~MailBoxUIComp() {
    // The notice window outlives this owner in PanelCenter: it must not call back into it.
    if (BroadCastGUIImpl* window = NoticeWindow()) {
        // The window may have been attached to another owner since, and that link must stay.
        if (window->GetOwner() == this) {
            window->Detach();
        }
    }
}

BroadCastGUIImpl* MailBoxUIComp::NoticeWindow() {
    // Looked up again each time: PanelCenter may have deleted the window since it was stored.
    m_pNoticeWin = PanelCenter::self != nullptr
                       ? NPDynamicCast<BroadCastGUIImpl>(PanelCenter::self->GetPanel(kNoticePanelType, false))
                       : nullptr;
    return m_pNoticeWin;
}

const Zudad::RTTI* MailBoxUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MailBoxUIComp::Clone() const {
    // No state is copied: the clone starts like a newly built component, with nothing fetched.
    return new MailBoxUIComp();
}

void MailBoxUIComp::OnOpenMailBox() {
    // Set before a tab is shown below, since the TryUpdate methods start no fetch while it is
    // false.
    m_bOpened = true;
    if (PanelCenter::self != nullptr) {
        // Passing true lets the window be built when it does not exist yet, whereas NoticeWindow
        // passes false and only looks it up.
        m_pNoticeWin = NPDynamicCast<BroadCastGUIImpl>(PanelCenter::self->GetPanel(kNoticePanelType, true));
    }
    if (m_pNoticeWin != nullptr) {
        m_pNoticeWin->Attach(this);
        m_pNoticeWin->SetMode(kNoticeModeMailBox);
        // The window is prepared but kept hidden until ShowNotice has something to put in it.
        m_pNoticeWin->Hide(false);
    }
    MailBoxGUIImpl* page = MailBoxPage(mPage);
    if (page != nullptr) {
        // Shows what the profile already holds, so there can be content on the page before any
        // reply arrives.
        page->RefreshFriendMailInfo();
        page->RefreshBonusMailInfo();
        page->RefreshNoticeInfo();
        page->RefreshMailCountInfo();
    }
    // The reset has to come before a tab is shown: showing it leads to a TryUpdate method, and a
    // state still at kFetched from the last opening would start no fetch in this one.
    m_BonusState = kNotFetched;
    m_FriendState = kNotFetched;
    m_NoticeState = kNotFetched;
    if (page == nullptr) {
        return;
    }
    // The bonus tab comes first only when it alone has something: 0 hearts and 3 bonuses open it,
    // while 1 heart and 3 bonuses, or none of either, open the heart tab.
    if (MailBoxCount(MAIL_TYPE_TICKET) == 0 && MailBoxCount(MAIL_TYPE_SYSTEM_BONUS) >= 1) {
        page->ShowSystemBonus();
    } else {
        page->ShowFriendMail();
    }
}

bool MailBoxUIComp::TryUpdateFriendMail() {
    if (m_bOpened && m_FriendState == kNotFetched) {
        // The state changes before the request goes out, so further calls send nothing and just
        // return true until the reply. A failed reply sets it back, and the next call then tries
        // again within the same opening.
        m_FriendState = kFetching;
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->UpdateAllMailInfo(MAIL_TYPE_TICKET);
        }
    }
    return m_FriendState == kFetching;
}

bool MailBoxUIComp::TryUpdateSystemBonus() {
    if (m_bOpened && m_BonusState == kNotFetched) {
        m_BonusState = kFetching;
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->UpdateAllMailInfo(MAIL_TYPE_SYSTEM_BONUS);
        }
    }
    return m_BonusState == kFetching;
}

bool MailBoxUIComp::TryUpdateSystemNotice() {
    if (m_bOpened && m_NoticeState == kNotFetched) {
        m_NoticeState = kFetching;
        if (NetworkOpManager::self != nullptr) {
            // Notices have their own request, and their reply is handled under
            // kMailBoxEventAllNotice, not in OnMailListReply.
            NetworkOpManager::self->RequestAllNotice();
        }
    }
    return m_NoticeState == kFetching;
}

void MailBoxUIComp::ReceiveTicket(uint64_t mailId) {
    MailBoxNoteHeartReceived();
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->ReceiveTicket(mailId);
    }
}

void MailBoxUIComp::ReceiveAllTickets() {
    MailData* mails = MailBoxMails();
    if (mails == nullptr || mails->GetMails(MAIL_TYPE_TICKET).empty()) {
        return;
    }
    std::vector<uint64_t> ids;
    for (const auto& header : mails->GetMails(MAIL_TYPE_TICKET)) {
        // The ids are copied into one continuous array because ReceiveTickets takes a pointer and
        // a count. The early return above ensures that it holds at least one id.
        ids.push_back(header->mailId);
    }
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->ReceiveTickets(ids.data(), static_cast<int32_t>(ids.size()));
    }
}

void MailBoxUIComp::ReceiveSystemBonus(uint64_t mailId) {
    MailBoxNoteHeartReceived();
    PopupGUI::ShowNetworkWaiting(true);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->ReceiveSystemBonus(mailId);
    }
    // Stays set until the bonus reply comes. A new-pet event in between is taken as this bonus's
    // gift, and OnEvent passes it on as EVENT_PET_FROM_MAIL.
    m_bBonusPending = true;
}

void MailBoxUIComp::ShowNotice(const NoticeData& notice) {
    BroadCastGUIImpl* window = NoticeWindow();
    if (window == nullptr) {
        return;
    }
    // OnOpenMailBox left the window hidden, so it is shown and raised before it gets its notice.
    window->Show(false);
    window->BringToFront();
    window->ShowNotice(&notice);
}

void MailBoxUIComp::OnFinishShowNotice() {
    if (BroadCastGUIImpl* window = NoticeWindow()) {
        // The window is hidden, not deleted, so the next notice can use it again.
        window->Hide(false);
    }
}

void MailBoxUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    // The cast comes before the id is known, so reply may be read only in the cases whose events
    // carry NetEventData. The open and new-pet cases leave it alone.
    const auto* reply = static_cast<const NetEventData*>(event->mData);
    MailBoxGUIImpl* page = MailBoxPage(mPage);
    switch (event->mId) {
        case kMailBoxEventMailList:
            if (reply != nullptr) {
                OnMailListReply(*reply);
            }
            break;
        case kEventTicketsReceived:
            PopupGUI::HideNetworkLoad();
            // A missing reply is treated as a failure with result -1.
            if (reply == nullptr || reply->result != 0) {
                PopupGUI::ShowNetworkError(reply != nullptr ? reply->result : -1);
                break;
            }
            if (page != nullptr) {
                page->RefreshFriendMailInfo();
            }
            {
                // The reply's data points to the number of hearts received; without data the
                // message says 0 and uses the plural text.
                const int32_t received =
                    reply->data != nullptr ? *static_cast<const int32_t*>(reply->data) : 0;
                // One heart is told in the singular.
                const char* key = received == 1 ? "TEXT_Received_Swing_Tip_One" : "TEXT_Received_Swing_Tip";
                PopupGUI::ShowTipsMsg(
                    TextFormat::Format(StrUtils::GetLocalizetionString(key), kReceivedTipBytes, received),
                    0.0f);
            }
            break;
        case kEventBonusReceived:
            // Cleared before the result is looked at, so a failed request ends the wait for a pet
            // too.
            m_bBonusPending = false;
            PopupGUI::HideNetworkLoad();
            OnBonusReply(reply);
            break;
        case kMailBoxEventPlayerInfo:
            // The heart entries take their names and picture addresses from player data, so they
            // are filled again when it changes.
            if (page != nullptr) {
                page->RefreshFriendMailInfo();
            }
            break;
        case kMailBoxEventMailDeleted:
        case kMailBoxEventMailCount:
            if (page != nullptr) {
                page->RefreshMailCountInfo();
            }
            break;
        case kMailBoxEventAllNotice:
            if (reply != nullptr && reply->result == 0) {
                if (page != nullptr) {
                    page->RefreshMailCountInfo();
                }
                if (MailData* mails = MailBoxMails()) {
                    mails->SetLastUpdateTime(MAIL_TYPE_SYSTEM_NOTICE, MailBoxNow());
                }
                m_NoticeState = kFetched;
            } else {
                // Back to not fetched, so entering the notice tab again sends a new request.
                m_NoticeState = kNotFetched;
            }
            // Runs after success and failure alike, because the refresh also takes down the
            // spinner.
            if (page != nullptr) {
                page->RefreshNoticeInfo();
            }
            break;
        case kEventOpenMailBox:
            OnOpenMailBox();
            break;
        case kMailBoxEventNewPet:
            if (m_bBonusPending) {
                PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_PET_FROM_MAIL, event->mData);
            }
            break;
        default:
            break;
    }
}

void MailBoxUIComp::OnMailListReply(const NetEventData& reply) {
    MailBoxGUIImpl* page = MailBoxPage(mPage);
    // The data names the mail type the reply is for and may be null. A failure without a type then
    // changes nothing, and a success without one refreshes just the badges.
    const auto* type = static_cast<const uint32_t*>(reply.data);
    if (reply.result != 0) {
        if (type != nullptr && *type == MAIL_TYPE_TICKET) {
            // The list is refreshed even though nothing new came: this ends the spinner and brings
            // back the empty hint that was hidden for the fetch.
            if (page != nullptr) {
                page->RefreshFriendMailInfo();
            }
            m_FriendState = kNotFetched;
        } else if (type != nullptr && *type == MAIL_TYPE_SYSTEM_BONUS) {
            if (page != nullptr) {
                page->RefreshBonusMailInfo();
            }
            m_BonusState = kNotFetched;
        }
        return;
    }
    if (type != nullptr) {
        if (*type == MAIL_TYPE_TICKET) {
            if (page != nullptr) {
                page->RefreshFriendMailInfo();
            }
            m_FriendState = kFetched;
            // FillMailItem leaves the name empty for senders without player data, so that data is
            // asked for once the new list is in.
            if (NetworkOpManager::self != nullptr) {
                NetworkOpManager::self->UpdateLostPlayerInfo();
            }
        } else if (*type == MAIL_TYPE_SYSTEM_BONUS) {
            if (page != nullptr) {
                page->RefreshBonusMailInfo();
            }
            m_BonusState = kFetched;
        }
        if (MailData* mails = MailBoxMails()) {
            // The time is noted for successful replies only, separately for each mail type.
            mails->SetLastUpdateTime(*type, MailBoxNow());
        }
    }
    if (page != nullptr) {
        page->RefreshMailCountInfo();
    }
}

void MailBoxUIComp::OnBonusReply(const NetEventData* reply) {
    MailBoxGUIImpl* page = MailBoxPage(mPage);
    const int32_t result = reply != nullptr ? reply->result : -1;
    switch (result) {
        // The list is not refreshed here, so the mail's entry stays on the page and can be tried
        // again later.
        case kResultStockLimit:
            PopupGUI::ShowLocalizedMessage("TEXT_Reach_Stock_Limit");
            break;
        case kResultBonusTakenAlready:
            // No error is shown: the list is rebuilt so that the entry of the mail already used up
            // disappears.
            if (page != nullptr) {
                page->RefreshBonusMailInfo();
            }
            break;
        case 0:
            if (page != nullptr) {
                page->RefreshBonusMailInfo();
            }
            // reply cannot be null here, since a missing reply became -1 above and goes to the
            // default case. Its data, when present, is the finished message as a std::string.
            if (reply->data != nullptr) {
                PopupGUI::ShowTipsMsg(*static_cast<const std::string*>(reply->data), 0.0f);
            }
            break;
        default:
            PopupGUI::ShowNetworkError(result);
            break;
    }
}

} // namespace HalvornGame
