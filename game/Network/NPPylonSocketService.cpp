/*
 * Adds login reports and notification dispatch to the request/response service. ReqAuth keeps its
 * values and starts a login whose outcome goes to mAuthCallBack, while PostNotification hands a
 * body to the slots filed under its command. A failure passes through HandleError, which serves
 * the login observer, the open requests and the error observers in that order. The slots are owned
 * here and point at objects that must call RemoveNotifications before they go away.
 */
#include "NPPylonSocketService.h"

#include <algorithm>
#include <string>

#include "NPPylonSocketServiceCallBack.h"
#include "NPSocketManager.h"

namespace HalvornGame {

// The alignment lets an unpacked body be read in place as a record, which a plain byte array would
// not guarantee.
struct alignas(PkgCS::CSPKGBody) NPPylonSocketService::BodyBuffer {
    uint8_t bytes[kReceiveBufferSize];
};

static_assert(sizeof(PkgCS::CSPKGBody) <= NPSocketService::kReceiveBufferSize,
              "every body record fits the body buffer");

NPPylonSocketService::NPPylonSocketService() : mBodyBuffer(new BodyBuffer) {}

// Defined here because unique_ptr can only delete a complete BodyBuffer, and the header merely
// declares it.
NPPylonSocketService::~NPPylonSocketService() = default;

void NPPylonSocketService::OnAuthSuccess() {
    // The base goes first: it marks the service logged in and sends the queue, so requests made by
    // the observer are written at once, behind the queued ones.
    NPSocketService::OnAuthSuccess();
    if (mAuthCallBack != nullptr) {
        mAuthCallBack->OnAuthSuccess();
    }
}

NPBaseSocket* NPPylonSocketService::CreateSocket() {
    return NPSocketManager::CreatePylonSocket(this);
}

void NPPylonSocketService::HandleError(int32_t code) {
    // A slot may raise another failure from inside this one; the outer one is still running after it.
    const bool outer = mInErrorHandling;
    mInErrorHandling = true;
    // Must precede the base call, whose Close sets kClosed and would hide that a login was under
    // way. A login started by a request rather than by ReqAuth is not reported to the observer.
    if (mState == kLoggingIn && !mImplicitLogin && mAuthCallBack != nullptr) {
        mAuthCallBack->OnAuthFailed(code, "");
    }
    NPSocketService::HandleError(code);
    PostErrorNotification(code, "");
    mInErrorHandling = outer;
}

bool NPPylonSocketService::IsValidSequenceID(uint32_t sequence) {
    (void)sequence;
    return true;
}

void NPPylonSocketService::OnPylonSuccess() {}

void NPPylonSocketService::HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body,
                                                 uint32_t bodySize) {
    NPSocketService::HandleRequestResponse(sequence, cmdId, body, bodySize);
}

void NPPylonSocketService::PostNotification(uint32_t cmdId, uint8_t* body, uint32_t bodySize) {
    // The list is looked up again after every call: a slot may register more slots, which moves the
    // list but never the slots already in it.
    for (size_t i = 0;; ++i) {
        auto it = mNotifications.find(cmdId);
        if (it == mNotifications.end() || i >= it->second.size()) {
            // Only at position 0 did no slot run; running off the end later is the normal way out.
            if (i == 0) {
                NoteDroppedFrame("notifications of command " + std::to_string(cmdId) + ", which nothing handles",
                                 "a notification of command " + std::to_string(cmdId) + " (" +
                                     std::to_string(bodySize) + " bytes), which nothing handles");
            }
            return;
        }
        it->second[i]->Invoke(cmdId, body, bodySize);
    }
}

void NPPylonSocketService::RemoveNotifications(const void* owner) {
    for (auto& entry : mNotifications) {
        auto& slots = entry.second;
        // This may leave an empty list under the command, which PostNotification treats like a
        // missing one.
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [owner](const std::unique_ptr<NotificationSlot>& slot) {
                                       return slot->GetThis() == owner;
                                   }),
                    slots.end());
    }
    mErrorObservers.erase(std::remove_if(mErrorObservers.begin(), mErrorObservers.end(),
                                         [owner](const std::unique_ptr<ErrorObserver>& slot) {
                                             return slot->GetThis() == owner;
                                         }),
                          mErrorObservers.end());
}

void NPPylonSocketService::ReqAuth(uint32_t id1, uint32_t id2, uint32_t keyLength, const uint8_t* key,
                                   const uint8_t* signature, uint32_t signatureLength) {
    mAuthIds[0] = id1;
    mAuthIds[1] = id2;
    // A null key gives an empty vector whatever keyLength says, so no length is ever added to a
    // null pointer.
    mAuthKey.assign(key, key == nullptr ? key : key + keyLength);
    mAuthSignature.assign(signature, signature == nullptr ? signature : signature + signatureLength);
    // Cleared even if a request has already begun a login, so a failure from here on reaches the
    // observer.
    mImplicitLogin = false;
    Login();
}

void NPPylonSocketService::AddNotification(uint32_t cmdId, std::unique_ptr<NotificationSlot> slot) {
    if (slot != nullptr) {
        mNotifications[cmdId].push_back(std::move(slot));
    }
}

void NPPylonSocketService::AddErrorNotification(std::unique_ptr<ErrorObserver> slot) {
    if (slot != nullptr) {
        mErrorObservers.push_back(std::move(slot));
    }
}

void NPPylonSocketService::PostErrorNotification(int32_t code, const char* text) {
    const char* shown = text != nullptr ? text : "";
    // Walks by index and reads the size each time, because an observer may register another one
    // and so move the vector; the new one is called too.
    for (size_t i = 0; i < mErrorObservers.size(); ++i) {
        mErrorObservers[i]->Invoke(code, shown);
    }
}

void NPPylonSocketService::UpdateSTSigFailed(int32_t code) {
    // Sent requests fail along with queued ones, but the connection stays open.
    RemoveAllRequest(code, false);
}

uint8_t* NPPylonSocketService::GetBodyBuffer() {
    return mBodyBuffer->bytes;
}

} // namespace HalvornGame
