#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "CSPacketSink.h"
#include "NPSlot.h"
#include "NPSocketService.h"
#include "PkgCS.h"

namespace HalvornGame {

class NPPylonSocketServiceCallBack;

// The game-server flavour of the request/response service: message records by command, slots for
// notifications by command id, observers of connection failures, and the object told how a login
// started by ReqAuth ends. The concrete connection provides the framing and the login exchange; the
// frames it unpacks come back here as a CSPacketSink.
class NPPylonSocketService : public NPSocketService, public CSPacketSink {
public:
    using NotificationSlot =
        NPSlotBase3<unsigned int, unsigned char*, unsigned int>; // (command, body, length)
    using ErrorObserver = NPSlotBase2<int, char const*>;         // (code, text)

    NPPylonSocketService();
    ~NPPylonSocketService() override;

    void OnAuthSuccess() override;
    NPBaseSocket* CreateSocket() override;
    // Tells authCallBack about a failed ReqAuth login, fails every open request, closes, then tells
    // every error observer.
    void HandleError(int32_t code) override;
    // True: every sequence names a request (the concrete connection narrows it).
    bool IsValidSequenceID(uint32_t sequence) override;
    // The body-byte frame builder and reader of the concrete connection.
    virtual int32_t PackMsg(uint32_t cmdId, uint32_t sequence, const uint8_t* body, int32_t bodyLength,
                            uint8_t* out, int32_t& outSize) = 0;
    virtual int32_t UnPackMsg(uint32_t& cmdId, uint32_t& sequence, const uint8_t* frame, int32_t frameLength,
                              uint8_t* body, int32_t& bodySize) = 0;
    // Called once the connection is ready for the login exchange.
    virtual void OnPylonSuccess();

    // Sends the body record of command Cmd as a request (or a message that awaits no reply) and
    // returns its id; the slots become the service's. Only the record the command names binds to
    // body, so a wrong record, or a command the client never sends, does not compile.
    template <uint32_t Cmd, std::enable_if_t<PkgCS::Command<Cmd>::kSend, int> = 0>
    uint32_t SendCrsMsg(typename PkgCS::Command<Cmd>::Body& body, std::unique_ptr<SuccessSlot> success,
                        std::unique_ptr<ErrorSlot> error) {
        return SendBody(Cmd, PkgCS::Command<Cmd>::kReply, NPBodyRef(body), std::move(success),
                        std::move(error));
    }

    void HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body, uint32_t bodySize) override;
    // Calls every slot of cmdId in registration order; one registered meanwhile is called too.
    void PostNotification(uint32_t cmdId, uint8_t* body, uint32_t bodySize) override;

    // Logs in as asked by the login page: the values are kept, and authCallBack hears the outcome.
    void ReqAuth(uint32_t id1, uint32_t id2, uint32_t keyLength, const uint8_t* key, const uint8_t* signature,
                 uint32_t signatureLength);
    // Slots are kept for the life of the service, or until their object goes away.
    void AddNotification(uint32_t cmdId, std::unique_ptr<NotificationSlot> slot);
    void AddErrorNotification(std::unique_ptr<ErrorObserver> slot);
    // Drops every notification slot and error observer bound to owner; an object that registered
    // slots calls it before it is destroyed, so no slot outlives its object. Not to be called from
    // inside a notification.
    void RemoveNotifications(const void* owner);
    // Calls every error observer; a null text is handed on as an empty one.
    void PostErrorNotification(int32_t code, const char* text);
    // Fails every open request with code.
    void UpdateSTSigFailed(int32_t code);

    // Not owned; null for none.
    void SetAuthCallBack(NPPylonSocketServiceCallBack* callBack) { mAuthCallBack = callBack; }
    NPPylonSocketServiceCallBack* GetAuthCallBack() const { return mAuthCallBack; }
    // The body of every received frame is unpacked here: kReceiveBufferSize bytes, aligned for any
    // body record.
    uint8_t* GetBodyBuffer();

private:
    struct BodyBuffer;

    NPPylonSocketServiceCallBack* mAuthCallBack = nullptr;
    std::unique_ptr<BodyBuffer> mBodyBuffer;
    std::map<uint32_t, std::vector<std::unique_ptr<NotificationSlot>>> mNotifications;
    std::vector<std::unique_ptr<ErrorObserver>> mErrorObservers;
    uint32_t mAuthIds[2] = {};
    std::vector<uint8_t> mAuthKey;
    std::vector<uint8_t> mAuthSignature;
};

} // namespace HalvornGame
