#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "NPBodyRef.h"
#include "NPHostInfo.h"
#include "DroppedFrameTally.h"
#include "NPSocketCallBack.h"
#include "NPSocketServiceBase.h"
#include "RequestCallBack.h"

namespace host {
class AwaitedWork;
}

namespace HalvornGame {

class NPBaseSocket;

// One socket turned into a request/response channel: it numbers requests, keeps each one's frame
// until it is answered, writes at once when logged in or logs in first, cuts the received bytes into
// frames, matches replies to requests by sequence, fails requests that wait too long and turns
// socket failures into the network error codes. Main thread only; slots may send, remove or resend
// requests and close the service from inside any callback.
class NPSocketService : public NPSocketCallBack, public NPSocketServiceBase {
public:
    using ErrorSlot = RequestCallBack::ErrorSlot;
    using SuccessSlot = RequestCallBack::SuccessSlot;

    enum State : int32_t { kClosed = 0, kLoggingIn = 1, kLoggedIn = 2 };
    enum ConnectState : int32_t { kNoSocket = 0, kConnecting = 1, kConnected = 2 };

    // The network error codes handed to error slots and error observers.
    static constexpr int32_t kErrorTimeout = 10001;
    static constexpr int32_t kErrorDisconnected = 10002;
    static constexpr int32_t kErrorNoNetwork = 10003;
    static constexpr int32_t kErrorBadFrame = 10004;
    static constexpr int32_t kErrorAuthRefused = 10005;
    static constexpr int32_t kErrorSocketOther = 10006;
    static constexpr int32_t kErrorDuplicateSequence = 10007;

    // Frames are built in a buffer of this size; a longer one is never sent.
    static constexpr int32_t kSendBufferSize = 32768;
    // No received frame is longer; a stream that claims one is broken.
    static constexpr uint32_t kReceiveBufferSize = 262144;
    static constexpr float kRequestTimeout = 20.0f;

    // Traffic counters, by direction and by the network of the connection.
    enum Traffic : int32_t { kSentWiFi = 0, kSentMobile = 1, kReceivedWiFi = 2, kReceivedMobile = 3 };

    NPSocketService();
    NPSocketService(const NPSocketService&) = delete;
    NPSocketService& operator=(const NPSocketService&) = delete;

    void OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) override;
    void OnSocketDidReadData(NPBaseSocket* socket, const uint8_t* bytes, uint32_t length) override;
    void OnSocketError(NPBaseSocket* socket, NPSocketError error) override;
    ~NPSocketService() override;
    // Once per frame from NPSocketManager: erases finished requests, fails those that cannot be
    // sent or waited too long, and checks the network after a write while logged in.
    void Update(float dt) override;
    // Starts the login exchange on a fresh connection.
    virtual void DoAuth() = 0;
    // Builds the frame of cmdId with body and sequence into out (capacity outSize): 0 and outSize set
    // to the frame's length, or non-zero when it cannot be built.
    virtual int32_t PackCrsMsg(uint32_t cmdId, const NPBodyRef& body, uint32_t sequence, uint8_t* out,
                               int32_t& outSize) = 0;
    // 1 with frameLength set when a whole frame lies at bytes, 0 when more bytes are needed, -1 when
    // the bytes can never begin a frame (the stream is broken).
    virtual int32_t CanSplitPacket(const uint8_t* bytes, uint32_t available, uint32_t& frameLength) const = 0;
    // Consumes one whole frame.
    virtual void HandlePacket(const uint8_t* frame, uint32_t frameLength) = 0;
    virtual void OnAuthSuccess();
    virtual void OnAuthFailed();
    // True for a command that may be written while the login is still under way.
    virtual bool ShouldIgnoreCmd(uint32_t cmdId);
    virtual NPBaseSocket* CreateSocket();
    // The whole connection failed: every open request fails with code, the connection closes.
    virtual void HandleError(int32_t code);

    // Writes a filed request now: state sent, its time now.
    void SendRequest(uint32_t id);
    // Writes every queued request, in id order.
    void SendAllCachedMsg();
    // Sends a filed request again under its old id and sequence: at once when logged in, otherwise
    // after the login, which starts when the service is closed.
    void ReSendRequest(uint32_t id);
    // Drops a request: no slot of it is called any more; it is erased at the next update.
    void RemoveRequest(uint32_t id);
    // Drops every request whose success or error slot is bound to owner (an owner going away).
    void RemoveRequest(const void* owner);
    // Fails every queued request, and every sent one unless keepSent, with code.
    void RemoveAllRequest(int32_t code, bool keepSent);
    // Fails one open (queued or sent) request with code; nothing for any other.
    void FailRequest(uint32_t id, int32_t code);
    // Raises the id counter to id (never lowers it): later requests get ids above it, past the top
    // of the range from 1 again, never 0 and never an id still filed.
    void SetRequestID(uint32_t id);
    // A different list (count, hosts or ports) replaces the current one and closes the connection.
    void SetHostInfoVec(const std::vector<NPHostInfo>& hosts);
    // Closes the connection; with dropAll every request is dropped too.
    void Close(bool dropAll);
    // Opens a socket to the host list unless one is open or opening. False when there is no host to
    // connect to: the connect then fails (10002) at the next update.
    bool Connect();
    // Connects and starts the login exchange.
    void Login();
    // A reply: the request filed under sequence, when still open and awaiting cmdId, is finished and
    // its success slot called, then the response slot.
    void HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body, uint32_t length);
    // Called after the success slot of every matched reply; not owned, null for none.
    void SetResponseSlot(SuccessSlot* slot) { mResponseSlot = slot; }

    int32_t GetState() const { return mState; }
    int32_t GetConnectState() const { return mConnectState; }
    uint32_t GetRequestId() const { return mRequestId; }
    bool IsImplicitLogin() const { return mImplicitLogin; }
    bool IsInErrorHandling() const { return mInErrorHandling; }
    const std::vector<NPHostInfo>& GetHostInfoVec() const { return mHosts; }
    uint32_t GetTraffic(Traffic which) const { return mTraffic[which]; }
    void ResetTraffic() {
        for (uint32_t& bytes : mTraffic) {
            bytes = 0;
        }
    }
    int32_t GetNetworkType() const { return mNetworkType; }
    // The filed request of id, or null.
    const RequestCallBack* FindRequest(uint32_t id) const;
    size_t GetRequestCount() const { return mRequests.size(); }
    // Received bytes copied into or within the receive block since the service was made; frames
    // are cut where they lie, so this stays below twice the bytes received.
    uint64_t GetReceiveCopiedBytes() const { return mCopiedBytes; }

protected:
    // Files a request for body and writes it, at once or after the login. The id is returned even
    // when the body cannot be packed: that request then fails at the next update, after its caller
    // has filed the id.
    uint32_t SendBody(uint32_t cmdId, uint32_t replyCmdId, const NPBodyRef& body,
                      std::unique_ptr<SuccessSlot> success, std::unique_ptr<ErrorSlot> error);
    // Files a request under id (replacing any of that id) in state queued. A frame that is null,
    // empty or longer than kSendBufferSize is not kept and the request fails at the next update.
    void AddRequestCallBack(uint32_t id, uint32_t cmdId, uint32_t replyCmdId, const uint8_t* frame,
                            int32_t length, std::unique_ptr<SuccessSlot> success,
                            std::unique_ptr<ErrorSlot> error);
    // Writes bytes on the socket and counts them; nothing without a socket.
    void SendData(const uint8_t* bytes, uint32_t length);
    // Cuts the received bytes into frames and hands each to HandlePacket.
    void ProcessPackets(const uint8_t* bytes, uint32_t length);
    // Notes a frame dropped as kind; the first of its kind on the connection is logged with
    // detail, the rest are counted and summed up when the connection closes.
    void NoteDroppedFrame(const std::string& kind, const std::string& detail);

    uint32_t mRequestId = 0;
    float mTimeout = kRequestTimeout;
    NPBaseSocket* mSocket = nullptr; // owned by NPSocketManager
    int32_t mState = kClosed;
    std::map<uint32_t, RequestCallBack> mRequests;
    SuccessSlot* mResponseSlot = nullptr;
    bool mImplicitLogin = true;
    std::vector<NPHostInfo> mHosts;
    bool mSentSinceUpdate = false;
    uint32_t mTraffic[4] = {};
    int32_t mNetworkType = -1;
    bool mClosedWhileProcessing = false;
    bool mInErrorHandling = false;
    int32_t mConnectState = kNoSocket;
    bool mProcessing = false;
    DroppedFrameTally mDropped;

private:
    // The id of a new request: the counter's next value that is neither 0 nor filed.
    uint32_t NextRequestId();
    // Fails an open record: state failed and its error slot called; without an error slot nobody
    // will ever remove it, so it is finished at once.
    void FailRecord(RequestCallBack& record, int32_t code);
    // Walks the records filed before the walk began, so a slot that files a new request while the
    // walk calls it cannot keep the walk going.
    template <class Visit> void ForEachRecord(Visit visit);
    // Makes room for more received bytes behind those pending.
    void ReserveReceived(uint32_t more);
    // Counts the service as work awaited from outside the loop while a written request waits for
    // its reply or a queued one for a login under way: the server answers in real time, however
    // fast a loop on a virtual clock steps.
    void NoteAwaitedReplies();

    // Received bytes that do not yet make a whole frame. Frames of a read are cut where they lie;
    // only an incomplete tail is copied here, and a read is appended to a tail.
    std::unique_ptr<uint8_t[]> mReceived;
    uint32_t mReceivedCapacity = 0;
    uint32_t mPendingBytes = 0;
    uint64_t mCopiedBytes = 0;
    // A connect that failed before it began; reported at the next update, after the caller that
    // started it has filed its request.
    int32_t mDeferredError = 0;
    // Records filed over the service's life.
    uint32_t mFilings = 0;
    // Held while some reply is awaited.
    std::unique_ptr<host::AwaitedWork> mAwaited;
};

} // namespace HalvornGame
