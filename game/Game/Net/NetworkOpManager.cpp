/*
 * Keeps a record of each filed request by its id and turns failures, refusals and kick-offs into
 * entity events. A request is filed with the event that reports its outcome; a response erases the
 * record, while a failure either raises that event at once or first asks the player through a
 * retry box. The record stays filed while the box is open, so OnShowNetworkError can find it by
 * the id the box hands back. Records here and requests at the connection are dropped together,
 * since the connection keeps a failed request until told otherwise.
 */
#include "NetworkOpManager.h"

#include <cstring>

#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The payload and the event live on this stack frame, so a listener must copy what it needs and
// not keep their addresses.
void SendEvent(uint32_t eventId, int32_t result, const std::string& message, void* data, void* extra) {
    if (Zudad::EntityManager::self == nullptr) {
        return;
    }
    NetEventData payload;
    payload.result = result;
    payload.message = message;
    payload.data = data;
    payload.extra = extra;
    Zudad::Event event(EVENT_CATEGORY_ENTITY, static_cast<int32_t>(eventId), &payload);
    Zudad::EntityManager::self->OnEvent(&event);
}

} // namespace

NetworkOpManager::NetworkOpManager() : TracedService("NetworkOpManager") {
    Reset();
    mResponseSlot = NPMakeSlot(this, &NetworkOpManager::GlobalRequestSuccess);
    // The connection gets a plain pointer while mResponseSlot owns the slot, so the destructor has
    // to take the pointer back.
    NPCSSocketService::GetInstance()->SetResponseSlot(mResponseSlot.get());
}

NetworkOpManager::~NetworkOpManager() {
    // Asks self, not GetInstance, so that shutting down does not create the connection anew just
    // to clean it.
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->RemoveRequest(static_cast<const void*>(this));
        NPCSSocketService::self->RemoveNotifications(static_cast<const void*>(this));
        NPCSSocketService::self->SetResponseSlot(nullptr);
    }
}

void NetworkOpManager::Reset() {
    mSentListPending = false;
    mRecvListPending = false;
    mSettleFailures = 0;
    mProfileFlagsSeen = false;
    mLostInfoWanted = false;
    mRankReplied = false;
    mPetItemCount = 0;
    mPetCatalogueDue = false;
    mPetsAwaitingCatalogue.clear();
    mOverlayWasShown = false;
    mMailRequests.clear();
    mRequests.clear();
    if (NPCSSocketService::self != nullptr) {
        // Requests still on their way are withdrawn as well, as their records have just been
        // cleared.
        NPCSSocketService::self->RemoveRequest(static_cast<const void*>(this));
    }
}

void NetworkOpManager::AddNotifyObsevers() {
    ServiceTrace::Note("NetworkOpManager::AddNotifyObsevers");
    RegisterNotifications();
    NPCSSocketService::GetInstance()->AddErrorNotification(
        NPMakeSlot(this, &NetworkOpManager::HandleAuthFailedError));
}

void NetworkOpManager::GlobalRequestSuccess(unsigned char* data, unsigned int length,
                                            unsigned int requestId) {
    (void)data;
    (void)length;
    mRequests.erase(requestId);
}

void NetworkOpManager::SendSuccessEvent(uint32_t eventId, void* data, void* extra) {
    SendEvent(eventId, 0, "", data, extra);
}

void NetworkOpManager::SendServerErrorEvent(uint32_t eventId, int32_t code, void* data, void* extra) {
    SendEvent(eventId, code, "server error!", data, extra);
}

void NetworkOpManager::SendNetWorkErrorEvent(uint32_t eventId, int32_t code, void* data, void* extra) {
    SendEvent(eventId, code, "network error!", data, extra);
}

NetworkOpManager::RequestData& NetworkOpManager::FileRequest(uint32_t requestId, uint32_t eventId) {
    // An id already filed keeps its record, and only the event id is replaced.
    RequestData& record = mRequests[requestId];
    record.eventId = eventId;
    return record;
}

NetworkOpManager::RequestData* NetworkOpManager::FindRequest(uint32_t requestId) {
    const auto it = mRequests.find(requestId);
    return it == mRequests.end() ? nullptr : &it->second;
}

void NetworkOpManager::HandleNetworkError(int code, unsigned int requestId) {
    NPCSSocketService* service = NPCSSocketService::self;
    const auto it = mRequests.find(requestId);
    if (it == mRequests.end()) {
        // Nobody waits for its outcome, yet a failed request stays filed at the connection until
        // its owner drops it.
        if (service != nullptr) {
            service->RemoveRequest(requestId);
        }
        return;
    }
    RequestData& record = it->second;
    if (record.eventId == kEventSettleGame) {
        ++mSettleFailures;
        // Tested for exactly 2, so a third failure in the same count does not close the link
        // again.
        if (mSettleFailures == 2 && service != nullptr) {
            // A link that failed the settlement twice is not trusted with it again: the retry
            // logs in afresh.
            service->Close(false);
        }
    }
    if (record.showRetryBox) {
        // Remembered because the overlay is hidden for the box and has to return if the player
        // chooses to retry.
        mOverlayWasShown = PopupGUI::IsNetworkWaitingShown();
        if (mOverlayWasShown) {
            PopupGUI::HideNetworkLoad();
        }
        // Kept for OnShowNetworkError, which is given only the button and the id.
        record.errorCode = code;
        PopupGUI::ShowMessage(PopupGUI::GetErrorDesc(code), kButtonRetry, kButtonCancel,
                              mAnswers.To(&NetworkOpManager::OnShowNetworkError), requestId);
        return;
    }
    // Copied first, because record refers into the entry erased on the next line.
    const uint32_t eventId = record.eventId;
    mRequests.erase(it);
    if (service != nullptr) {
        service->RemoveRequest(requestId);
    }
    AbandonStart(eventId, code);
    SendNetWorkErrorEvent(eventId, code);
}

void NetworkOpManager::OnShowNetworkError(int32_t button, int64_t requestId) {
    // Checked before narrowing: 4294967296 would otherwise become 0 and could match another
    // request.
    if (requestId < 0 || requestId > static_cast<int64_t>(UINT32_MAX)) {
        return;
    }
    const uint32_t id = static_cast<uint32_t>(requestId);
    const auto it = mRequests.find(id);
    // The record may have gone while the box was open, through Reset for example; the answer then
    // has no effect.
    if (it == mRequests.end()) {
        return;
    }
    NPCSSocketService* service = NPCSSocketService::self;
    // Button 0 sends the request again; any other gives it up and reports the code saved when the
    // box was opened.
    if (button != 0) {
        const uint32_t eventId = it->second.eventId;
        const int32_t code = it->second.errorCode;
        mRequests.erase(it);
        if (service != nullptr) {
            service->RemoveRequest(id);
        }
        AbandonStart(eventId, code);
        SendNetWorkErrorEvent(eventId, code);
        return;
    }
    if (mOverlayWasShown) {
        PopupGUI::ShowNetworkWaiting(true);
    }
    if (service != nullptr) {
        // The record stays under the same id, so another failure goes through HandleNetworkError
        // again.
        service->ReSendRequest(id);
    }
}

void NetworkOpManager::HandleKickOff(unsigned int command, unsigned char* data, unsigned int length) {
    // The slots read the body by its record; the length handed on is the head's figure, which
    // is not the body's size on the wire (0 for a frame as short as a kick-off).
    (void)command;
    (void)length;
    if (data == nullptr) {
        return;
    }
    SendEvent(kEventKickOff, reinterpret_cast<const PkgCS::CSServerKick*>(data)->reason, "", nullptr,
              nullptr);
}

void NetworkOpManager::HandleAuthFailedError(int code, const char* text) {
    // Only a negative code raises the kick-off event, but the accident below is recorded for any
    // code.
    if (code < 0) {
        SendEvent(kEventKickOff, code, text == nullptr ? "" : text, nullptr, nullptr);
    }
    ProfileManager* profile = ProfileManager::self;
    // The first accident wins: later codes are not recorded while the flag is set.
    if (profile != nullptr && !profile->GetAccidentOccur()) {
        profile->SetAccidentOccur(true);
        profile->SetAccident(code);
    }
}

std::string NetworkOpManager::GetKickOffTipMsg(int32_t code, const std::string& text) {
    // These refusals come with the server's own words; they are shown as text, never as a format.
    // Without words the code's own message stands in, so that the box is never blank.
    if ((code == -16 || code == -13) && !text.empty()) {
        return text;
    }
    const char* key = "TEXT_Kick_Off_For_AuthFail";
    switch (code) {
        case -3:
            key = "TEXT_Kick_Off_For_Account";
            break;
        case -7:
        case -8:
        case 5:
            key = "TEXT_Login_Failed_For_Version_TooLow";
            break;
        case -1:
            key = "TEXT_Login_Failed_For_Cheat";
            break;
        case 1:
            key = "TEXT_Kick_Off_For_Relogin";
            break;
        case -11:
            key = "TEXT_Login_Failed_For_Register_Control";
            break;
        case -12:
            key = "TEXT_Login_Failed_For_Register_Close";
            break;
        default:
            break;
    }
    // The code is added to the text, so cases that share a message can be told apart: 5 and -7
    // give the same words, followed by (5) and (-7).
    return StrUtils::GetLocalizetionString(key) + "(" + std::to_string(code) + ")";
}

// Negative codes need a logout except the four listed, other codes only when listed: -3 gives
// true, -13 false, 4 true, and 0 and 5 false.
bool NetworkOpManager::NeedLogout(int32_t code) {
    if (code < 0) {
        return code != -16 && code != -14 && code != -13 && code != -4;
    }
    return code == 3 || code == 4 || code == 6;
}

} // namespace HalvornGame
