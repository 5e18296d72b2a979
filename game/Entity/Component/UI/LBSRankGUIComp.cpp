/*
 * Passes events to the nearby players page and closes the waiting overlay when answers come in.
 * OnEvent lets the base class handle an event first, then picks a page method by the event's id;
 * replies carry a result, where 0 means success. The data itself lives in the profile's nearby
 * model and mail data, so most branches just tell the page to read them again. Removing the
 * player's position ends in a message box, whose confirmation makes the page quit.
 */
#include "LBSRankGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "LBSRankGUIImpl.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "SelectionReplies.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Notifications of the nearby ranking (a new result, an entry deleted, a reload).
constexpr int32_t kEventLbsRankChanged = 226;
// The nearby lists are to be emptied.
constexpr int32_t kEventLbsClearRank = 321;
// Replies of the nearby ranking request and of the position removal.
constexpr int32_t kEventLbsRankReply = 322;
constexpr int32_t kEventLbsClearPositionReply = 323;

// Gives null when the panel is not the nearby page's behaviour class, so each caller tests the
// result.
LBSRankGUIImpl* NearbyPage(GameGUIWinInterface* page) {
    return NPDynamicCast<LBSRankGUIImpl>(page);
}

} // namespace

const Zudad::RTTI LBSRankGUIComp::TYPE("LBSRankGUIComp", &GameGUIComponent::TYPE);

LBSRankGUIComp::LBSRankGUIComp() : GameGUIComponent(kPanelType) {}

LBSRankGUIComp::~LBSRankGUIComp() = default;

const Zudad::RTTI* LBSRankGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* LBSRankGUIComp::Clone() const {
    // The copy is a fresh component: no page or other state is carried over.
    return new LBSRankGUIComp();
}

void LBSRankGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (LBSRankGUIImpl* page = NearbyPage(mPage)) {
        page->RefreshNewMailCount();
    }
}

void LBSRankGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    LBSRankGUIImpl* page = NearbyPage(mPage);
    // From here on a page is required. The base class has already seen the event, whatever happens
    // below.
    if (event == nullptr || page == nullptr) {
        return;
    }
    switch (event->mId) {
        case kEventLbsRankChanged:
            page->UpdateLbsList();
            break;
        case EVENT_REPLY_REQUEST_MAIL_LIST:
            page->RefreshNearMessage();
            page->RefreshNewMailCount();
            break;
        case EVENT_REPLY_DELETE_MAILS: {
            const int32_t result = SelectionReplies::ResultOf(*event);
            // A long list goes out in several requests; the overlay stays until the last answer.
            if (!page->OnDeleteMailsAnswered(result)) {
                break;
            }
            PopupGUI::HideNetworkLoad();
            // The page also reports the end after a failed batch, so this point is reached with
            // either result. The notes are read again on success, and a failure shows its error
            // instead.
            if (result != 0) {
                PopupGUI::ShowNetworkError(result);
            } else {
                page->RefreshNearMessage();
            }
            break;
        }
        case EVENT_REPLY_LBS_CLEAR_POSITION:
            PopupGUI::HideNetworkLoad();
            break;
        case EVENT_MENU_ROLE_SELECTION_UPDATE:
            page->RefreshListCount();
            break;
        case kEventLbsClearRank:
            ClearLBSRankInfo();
            break;
        case kEventLbsRankReply:
            // The list is redrawn from what the model holds, whatever the reply says.
            if (SelectionReplies::ResultOf(*event) != 0) {
                r3aLog("Reveive EVT_ENT_LBS_ReqRank error\n");
            }
            r3aLog("Reveive EVT_ENT_LBS_ReqRank\n ");
            page->UpdateLbsList();
            break;
        case kEventLbsClearPositionReply:
            OnClearPosition(SelectionReplies::ResultOf(*event));
            break;
        case EVENT_REPLY_LBS_REQ_STRANGER_INFO:
            page->OnGetStangerInfo(SelectionReplies::ResultOf(*event));
            break;
        default:
            break;
    }
}

void LBSRankGUIComp::ClearLBSRankInfo() {
    // The model is emptied first because RefreshListCount takes its row count from it. In the
    // other order the old rows would be added again.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetLBSModel().ClearLBSRankInfo();
    }
    if (LBSRankGUIImpl* page = NearbyPage(mPage)) {
        page->RefreshListCount();
    }
}

void LBSRankGUIComp::OnClearPosition(int32_t result) {
    PopupGUI::HideNetworkLoad();
    // A failure leaves the page open with a message. On success the quit waits for the player's
    // answer to the box, through OnConfirmClearPosSuccess.
    if (result != 0) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_LBS_PosClearFail"));
        return;
    }
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_LBS_PosClearSuccess"),
                          &LBSRankGUIComp::OnConfirmClearPosSuccess);
}

// Static because the message box takes a plain function and may call it when no component is at
// hand.
void LBSRankGUIComp::OnConfirmClearPosSuccess(int32_t /*code*/, int64_t /*userData*/) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    if (auto* page = NPDynamicCast<LBSRankGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))) {
        page->ReqPanelQuit();
    }
}

} // namespace HalvornGame
