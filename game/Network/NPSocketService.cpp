/*
 * Sends requests over one socket, matches replies to them and fails those that get no answer.
 * SendBody packs a frame and files a record in mRequests; the frame goes out at once when logged
 * in, otherwise it waits for a login, and OnAuthSuccess sends the queue. Received bytes are cut
 * into frames by ProcessPackets, and HandleRequestResponse settles the matching record. Slots may
 * call back into the service at nearly every step, so records are only marked as finished and
 * Update erases them later. Failures go through HandleError, which fails the open requests and
 * then closes.
 */
#include "NPSocketService.h"

#include <string>

#include <algorithm>
#include <cstring>

#include "HostAwaitedWork.h"
#include "NPBaseSocket.h"
#include "NPNetWorkUtils.h"
#include "NPSocketManager.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Order counts: the same hosts in another order are a different list. Bytes after a name's
// terminator do not matter, as strncmp stops there.
bool SameHosts(const std::vector<NPHostInfo>& a, const std::vector<NPHostInfo>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].port != b[i].port || strncmp(a[i].host, b[i].host, NPHostInfo::kHostSize) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// The receive block starts small; ReserveReceived enlarges it when an incomplete frame needs more
// room.
NPSocketService::NPSocketService()
    : mReceived(new uint8_t[kSendBufferSize]), mReceivedCapacity(kSendBufferSize) {
    NPSocketManager::AddSocketSerivce(this);
}

NPSocketService::~NPSocketService() {
    mDropped.Flush("NPSocketService");
    NPSocketManager::RemoveSocketService(this);
    if (mSocket != nullptr) {
        mSocket->CloseSocket();
        // The manager may be in the middle of this socket's tick, so the socket is queued for
        // deletion instead of being deleted here.
        NPSocketManager::DestroySocket(mSocket);
        mSocket = nullptr;
    }
}

void NPSocketService::OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) {
    (void)socket;
    (void)host;
    (void)port;
    mConnectState = kConnected;
    // Taken once per connection; it selects the traffic counters until Close resets it.
    mNetworkType = NPNetWorkUtils::GetCurrentNetworkType();
}

void NPSocketService::OnSocketDidReadData(NPBaseSocket* socket, const uint8_t* bytes, uint32_t length) {
    (void)socket;
    if (bytes == nullptr || length == 0) {
        return;
    }
    if (mNetworkType == NPNetWorkUtils::kNetworkWiFi || mNetworkType == NPNetWorkUtils::kNetworkMobile) {
        // The network types 0 and 1 serve as offsets, so mobile traffic lands one place after
        // kReceivedWiFi. The check above keeps the value -1 out of the index.
        mTraffic[kReceivedWiFi + mNetworkType] += length;
    }
    ProcessPackets(bytes, length);
}

void NPSocketService::OnSocketError(NPBaseSocket* socket, NPSocketError error) {
    (void)socket;
    // On a service that is already closed a late socket error fails no request.
    if (mState == kClosed) {
        Close(false);
        return;
    }
    int32_t code = kErrorDisconnected;
    // A missing network outranks the socket's own reason: a connect time-out without a network
    // gives kErrorNoNetwork, not kErrorTimeout.
    if (!NPNetWorkUtils::IsNetworkAvailable()) {
        code = kErrorNoNetwork;
    } else if (error == NPSocketErrorOther) {
        code = kErrorSocketOther;
    } else if (error == NPSocketErrorConnectTimeout) {
        code = kErrorTimeout;
    }
    HandleError(code);
}

template <class Visit> void NPSocketService::ForEachRecord(Visit visit) {
    // Records filed during the walk are passed over. With mFilings at 7, a request sent from an
    // error slot is filed as 8 and is not failed by the pass that called the slot.
    const uint32_t last = mFilings;
    // Records are only erased in Update, and inserting into the map moves no other record, so the
    // walk survives whatever the slots it calls do.
    for (auto it = mRequests.begin(); it != mRequests.end(); ++it) {
        if (it->second.filing <= last) {
            visit(it->second);
        }
    }
}

void NPSocketService::Update(float dt) {
    (void)dt;
    // Erasing happens here, before this update calls any slot. A kFailed record stays, because
    // ReSendRequest needs its frame; RemoveRequest is what ends it.
    for (auto it = mRequests.begin(); it != mRequests.end();) {
        it = it->second.state == RequestCallBack::kFinished ? mRequests.erase(it) : std::next(it);
    }
    if (mDeferredError != 0) {
        const int32_t code = mDeferredError;
        // Cleared before the call: clearing it afterwards would wipe an error deferred by a login
        // that an error observer starts from inside HandleError.
        mDeferredError = 0;
        HandleError(code);
    }
    if (!mRequests.empty()) {
        ForEachRecord([this](RequestCallBack& record) {
            const bool open =
                record.state == RequestCallBack::kQueued || record.state == RequestCallBack::kSent;
            // An open record without a frame is one SendBody could not pack. Failing it here, not
            // there, gives the caller the request's id before the error slot names it.
            if (open && record.frame == nullptr) {
                FailRecord(record, kErrorBadFrame);
            }
        });
        // Queued requests wait for a login that may never complete (a refused login leaves the
        // service logging in), so they run out of time like written ones.
        const double now = NPNetWorkUtils::GetCurTime();
        ForEachRecord([this, now](RequestCallBack& record) {
            const bool open =
                record.state == RequestCallBack::kQueued || record.state == RequestCallBack::kSent;
            // SendRequest restarts record.time, so waiting for the login does not shorten the wait
            // for the reply. With a time-out of 10, a request queued for 6 seconds and then sent
            // fails only when more than 10 seconds have passed since the sending.
            if (open && static_cast<double>(mTimeout) < now - record.time) {
                FailRecord(record, kErrorTimeout);
            }
        });
    }
    // One network check covers everything sent since the last update, and no error slot runs
    // inside the call that sent it.
    if (mSentSinceUpdate) {
        mSentSinceUpdate = false;
        if (mState == kLoggedIn && !NPNetWorkUtils::IsNetworkAvailable()) {
            HandleError(kErrorNoNetwork);
        }
    }
    NoteAwaitedReplies();
}

void NPSocketService::NoteAwaitedReplies() {
    // Login sets kLoggingIn even when there is no host to connect to; the connect state tells that
    // case apart, and queued requests do not count as awaited then.
    const bool loginUnderWay = mState == kLoggingIn && mConnectState != kNoSocket;
    const bool awaiting = std::any_of(mRequests.begin(), mRequests.end(), [loginUnderWay](const auto& entry) {
        const RequestCallBack& record = entry.second;
        // A message with reply command 0 expects no answer, so having sent it leaves nothing to
        // wait for.
        return (record.state == RequestCallBack::kSent && record.replyCmdId != 0) ||
               (record.state == RequestCallBack::kQueued && loginUnderWay);
    });
    // mAwaited exists just as long as something is awaited; an existing object is kept, not
    // replaced.
    if (awaiting && mAwaited == nullptr) {
        mAwaited = std::make_unique<host::AwaitedWork>();
    } else if (!awaiting) {
        mAwaited.reset();
    }
}

void NPSocketService::OnAuthSuccess() {
    // The state changes first, so that requests made from now on are written directly and do not
    // join the queue.
    mState = kLoggedIn;
    SendAllCachedMsg();
}

void NPSocketService::OnAuthFailed() {
    HandleError(kErrorAuthRefused);
}

bool NPSocketService::ShouldIgnoreCmd(uint32_t cmdId) {
    (void)cmdId;
    return false;
}

NPBaseSocket* NPSocketService::CreateSocket() {
    return NPSocketManager::CreateSocket(this);
}

void NPSocketService::HandleError(int32_t code) {
    // Error slots run while mState still has its old value. The close that follows leaves the
    // records in the map, since dropAll is false.
    RemoveAllRequest(code, false);
    Close(false);
}

uint32_t NPSocketService::SendBody(uint32_t cmdId, uint32_t replyCmdId, const NPBodyRef& body,
                                   std::unique_ptr<SuccessSlot> success, std::unique_ptr<ErrorSlot> error) {
    const uint32_t id = NextRequestId();
    uint8_t frame[kSendBufferSize];
    int32_t size = kSendBufferSize;
    // size goes in as the room in the buffer and comes back as the frame's length, so a reported
    // success with a length outside 1 to kSendBufferSize still counts as not packed.
    const bool packed = PackCrsMsg(cmdId, body, id, frame, size) == 0 && size > 0 && size <= kSendBufferSize;
    AddRequestCallBack(id, cmdId, replyCmdId, packed ? frame : nullptr, packed ? size : 0, std::move(success),
                       std::move(error));
    if (!packed) {
        // Nothing to write and nothing to log in for: the request fails at the next update.
        r3aLog("NPSocketService: request %u (command %u) is not sent: its body does not make a frame", id,
               cmdId);
        return id;
    }
    // Commands accepted by ShouldIgnoreCmd are sent without waiting for a login; this class
    // accepts none, so that is up to an override.
    if (mState == kLoggedIn || ShouldIgnoreCmd(cmdId)) {
        SendRequest(id);
        mSentSinceUpdate = true;
    } else if (mState == kClosed) {
        // The first request on a closed service starts the login itself. Its record is already
        // filed, so OnAuthSuccess sends it with the queue; requests made while logging in just
        // join that queue.
        mImplicitLogin = true;
        Login();
    }
    return id;
}

uint32_t NPSocketService::NextRequestId() {
    // Sequence 0 marks a notification, and a filed id still belongs to its request (a server's
    // sequence start may put the counter anywhere, the top of the range included): both are
    // stepped over. At most one id per filed record is skipped.
    do {
        // The counter wraps from 4294967295 to 0, which is skipped, so 1 is tried next; if 1 is
        // still filed, the result is 2.
        ++mRequestId;
    } while (mRequestId == 0 || mRequests.count(mRequestId) != 0);
    return mRequestId;
}

void NPSocketService::AddRequestCallBack(uint32_t id, uint32_t cmdId, uint32_t replyCmdId,
                                         const uint8_t* frame, int32_t length,
                                         std::unique_ptr<SuccessSlot> success,
                                         std::unique_ptr<ErrorSlot> error) {
    RequestCallBack record;
    record.requestId = id;
    record.cmdId = cmdId;
    record.replyCmdId = replyCmdId;
    record.state = RequestCallBack::kQueued;
    if (frame != nullptr && length > 0 && length <= kSendBufferSize) {
        // The record needs its own copy: the caller's frame is a stack buffer, while the bytes may
        // be sent much later or sent again.
        record.frame.reset(new uint8_t[static_cast<size_t>(length)]);
        std::memcpy(record.frame.get(), frame, static_cast<size_t>(length));
        record.frameLength = length;
    }
    record.time = NPNetWorkUtils::GetCurTime();
    record.filing = ++mFilings;
    record.errorSlot = std::move(error);
    record.successSlot = std::move(success);
    // Ids from NextRequestId are not in the map, so this does not overwrite a record whose slot
    // may be running.
    mRequests[id] = std::move(record);
}

void NPSocketService::SendRequest(uint32_t id) {
    auto it = mRequests.find(id);
    if (it == mRequests.end()) {
        return;
    }
    RequestCallBack& record = it->second;
    record.state = RequestCallBack::kSent;
    record.time = NPNetWorkUtils::GetCurTime();
    if (record.frame != nullptr) {
        // A write that finds no socket is not reported here; the record then fails by the time-out
        // in Update.
        SendData(record.frame.get(), static_cast<uint32_t>(record.frameLength));
    }
    NoteAwaitedReplies();
}

void NPSocketService::SendAllCachedMsg() {
    for (auto& [id, record] : mRequests) {
        // Sent records are not written twice, and failed ones wait for an explicit ReSendRequest.
        if (record.state == RequestCallBack::kQueued) {
            SendRequest(id);
        }
    }
}

// Opens a record again under its old id with the stored frame, which is why failed records are
// kept. An id already erased is ignored, and a record without a frame fails again at the next
// update.
void NPSocketService::ReSendRequest(uint32_t id) {
    auto it = mRequests.find(id);
    if (it == mRequests.end()) {
        return;
    }
    if (mState == kLoggedIn) {
        SendRequest(id);
        mSentSinceUpdate = true;
        return;
    }
    it->second.state = RequestCallBack::kQueued;
    // Its wait for the login counts from now, not from when it was first filed.
    it->second.time = NPNetWorkUtils::GetCurTime();
    if (mState == kClosed) {
        mImplicitLogin = true;
        Login();
    }
}

void NPSocketService::RemoveRequest(uint32_t id) {
    auto it = mRequests.find(id);
    if (it != mRequests.end()) {
        // Marked and not erased, because the call may come from the record's own slot or during a
        // walk over the map.
        it->second.state = RequestCallBack::kFinished;
    }
}

void NPSocketService::RemoveRequest(const void* owner) {
    if (owner == nullptr) {
        return;
    }
    for (auto& entry : mRequests) {
        RequestCallBack& record = entry.second;
        // A match on either slot finishes the whole record, so its other slot is not called for a
        // reply or a failure either.
        if ((record.successSlot != nullptr && record.successSlot->GetThis() == owner) ||
            (record.errorSlot != nullptr && record.errorSlot->GetThis() == owner)) {
            record.state = RequestCallBack::kFinished;
        }
    }
}

void NPSocketService::RemoveAllRequest(int32_t code, bool keepSent) {
    ForEachRecord([this, code, keepSent](RequestCallBack& record) {
        // keepSent spares requests already written, whose replies may still arrive. Failed and
        // finished records are skipped, so their error slots are not called again.
        if (record.state == RequestCallBack::kQueued ||
            (record.state == RequestCallBack::kSent && !keepSent)) {
            FailRecord(record, code);
        }
    });
}

void NPSocketService::FailRequest(uint32_t id, int32_t code) {
    auto it = mRequests.find(id);
    if (it != mRequests.end() &&
        (it->second.state == RequestCallBack::kQueued || it->second.state == RequestCallBack::kSent)) {
        FailRecord(it->second, code);
    }
}

void NPSocketService::FailRecord(RequestCallBack& record, int32_t code) {
    // With no slot to hear of the failure, the record ends at once and the next update erases it.
    if (record.errorSlot == nullptr) {
        record.state = RequestCallBack::kFinished;
        return;
    }
    // The state is set before the call so that the slot may resend or remove its own request;
    // setting it afterwards would undo that.
    record.state = RequestCallBack::kFailed;
    record.errorSlot->Invoke(code, record.requestId);
}

void NPSocketService::SetRequestID(uint32_t id) {
    // The counter only moves up: at 50, a call with 20 changes nothing, and one with 80 makes 81
    // the next id tried.
    mRequestId = std::max(mRequestId, id);
}

void NPSocketService::SetHostInfoVec(const std::vector<NPHostInfo>& hosts) {
    // Setting the same list again must not break a running connection. A changed list closes it
    // but keeps the records, and the next login uses the new hosts.
    if (SameHosts(hosts, mHosts)) {
        return;
    }
    mHosts = hosts;
    Close(false);
}

void NPSocketService::Close(bool dropAll) {
    mDropped.Flush("NPSocketService");
    if (dropAll) {
        for (auto& entry : mRequests) {
            // These requests end silently: their error slots are not called.
            entry.second.state = RequestCallBack::kFinished;
        }
    }
    mState = kClosed;
    if (mSocket != nullptr) {
        mSocket->CloseSocket();
        NPSocketManager::DestroySocket(mSocket);
        mSocket = nullptr;
    }
    mConnectState = kNoSocket;
    mNetworkType = -1;
    // Stops the loop in ProcessPackets when a frame's handler closes the connection, so the
    // remaining bytes are not handled.
    mClosedWhileProcessing = true;
    // Bytes of a closed connection never join those of the next one.
    mPendingBytes = 0;
    // A closed connection has no connect left to fail.
    mDeferredError = 0;
}

bool NPSocketService::Connect() {
    // A connection that is open or being made is reused.
    if (mConnectState != kNoSocket) {
        return true;
    }
    if (mHosts.empty()) {
        // Left for Update to raise, so that a caller of SendBody has its request's id before the
        // error slot runs.
        mDeferredError = kErrorDisconnected;
        return false;
    }
    // Has to come before the assignments below, since it resets the socket and the connect state.
    Close(false);
    mSocket = CreateSocket();
    mPendingBytes = 0;
    mConnectState = kConnecting;
    if (mSocket != nullptr) {
        mSocket->Connect(mHosts);
    }
    return true;
}

void NPSocketService::Login() {
    const bool connecting = Connect();
    // Set after Connect, whose Close would put the state back to kClosed. Without hosts the
    // service still counts as logging in until Update raises the deferred error.
    mState = kLoggingIn;
    if (connecting) {
        DoAuth();
    }
}

void NPSocketService::HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body,
                                            uint32_t length) {
    auto it = mRequests.find(sequence);
    if (it == mRequests.end() ||
        (it->second.state != RequestCallBack::kQueued && it->second.state != RequestCallBack::kSent)) {
        NoteDroppedFrame("replies of command " + std::to_string(cmdId) + " to requests that are not open",
                         "a reply of command " + std::to_string(cmdId) + " to request " + std::to_string(sequence) +
                             ", which is not open");
        return;
    }
    RequestCallBack& record = it->second;
    if (record.replyCmdId != cmdId) {
        // A frame of another command under a request's sequence (a kick under the heartbeat's) is
        // not its reply; the request keeps waiting and runs out of time if no reply comes.
        NoteDroppedFrame("frames of command " + std::to_string(cmdId) + " under requests awaiting command " +
                             std::to_string(record.replyCmdId),
                         "a frame of command " + std::to_string(cmdId) + " under request " + std::to_string(sequence) +
                             ", which awaits command " + std::to_string(record.replyCmdId));
        return;
    }
    // Finished before the slots run, so an error or a close caused by a slot cannot fail this
    // request as well.
    record.state = RequestCallBack::kFinished;
    if (record.successSlot != nullptr) {
        record.successSlot->Invoke(body, length, sequence);
    }
    // Hears every accepted reply after the request's own slot, even when the request has none.
    if (mResponseSlot != nullptr) {
        mResponseSlot->Invoke(body, length, sequence);
    }
}

// kind groups like frames and so carries no sequence number, while detail describes the single
// frame for the log.
void NPSocketService::NoteDroppedFrame(const std::string& kind, const std::string& detail) {
    if (mDropped.Count(kind)) {
        r3aLog("NPSocketService: dropped %s (further ones on this connection are counted)", detail.c_str());
    }
}

const RequestCallBack* NPSocketService::FindRequest(uint32_t id) const {
    auto it = mRequests.find(id);
    // The pointer holds until Update erases the record, so it should not be kept across frames.
    return it == mRequests.end() ? nullptr : &it->second;
}

void NPSocketService::SendData(const uint8_t* bytes, uint32_t length) {
    if (mSocket == nullptr) {
        return;
    }
    if (mNetworkType == NPNetWorkUtils::kNetworkWiFi || mNetworkType == NPNetWorkUtils::kNetworkMobile) {
        mTraffic[kSentWiFi + mNetworkType] += length;
    }
    mSocket->SendData(bytes, length);
}

void NPSocketService::ReserveReceived(uint32_t more) {
    // Added in 64 bits so that the sum cannot wrap and pass for a small one.
    const uint64_t needed = static_cast<uint64_t>(mPendingBytes) + more;
    if (needed <= mReceivedCapacity) {
        return;
    }
    // Straight to the start of the largest frame plus a socket's read, so the block grows once in
    // the life of the service and a long frame arriving in small reads moves at most once.
    const uint32_t capacity =
        static_cast<uint32_t>(std::max<uint64_t>(needed, kReceiveBufferSize + kSendBufferSize));
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    std::memcpy(grown.get(), mReceived.get(), mPendingBytes);
    mCopiedBytes += mPendingBytes;
    // Frees the old block, so pointers into it end here; ProcessPackets takes its work pointer
    // only after this call.
    mReceived = std::move(grown);
    mReceivedCapacity = capacity;
}

void NPSocketService::ProcessPackets(const uint8_t* bytes, uint32_t length) {
    // With nothing pending the frames are cut out of the read itself; otherwise the read joins the
    // incomplete frame before it and the frames are cut out of the receive block.
    const uint8_t* work = bytes;
    uint32_t total = length;
    if (mPendingBytes != 0) {
        ReserveReceived(length);
        std::memcpy(mReceived.get() + mPendingBytes, bytes, length);
        mCopiedBytes += length;
        mPendingBytes += length;
        work = mReceived.get();
        total = mPendingBytes;
    }
    // An earlier Close may have left the flag set, which would stop the loop before its first
    // frame.
    mClosedWhileProcessing = false;
    mProcessing = true;
    uint32_t offset = 0;
    bool broken = false;
    while (!mClosedWhileProcessing) {
        uint32_t frameLength = 0;
        const int32_t whole = CanSplitPacket(work + offset, total - offset, frameLength);
        // A negative result means a broken stream, 1 a whole frame, and anything else that more
        // bytes are needed. A frame length of 0 would loop forever, and one beyond the remaining
        // bytes would read past the data.
        if (whole < 0 || (whole == 1 && (frameLength == 0 || frameLength > total - offset ||
                                         frameLength > kReceiveBufferSize))) {
            broken = true;
            break;
        }
        if (whole != 1) {
            break;
        }
        HandlePacket(work + offset, frameLength);
        offset += frameLength;
    }
    mProcessing = false;
    if (mClosedWhileProcessing) {
        // Whatever was left belongs to the closed connection; a new one starts empty.
        return;
    }
    // If 100 bytes hold two frames of 40, offset ends at 80 and the last 20 bytes wait for the
    // next read.
    const uint32_t rest = total - offset;
    if (broken || rest >= kReceiveBufferSize) {
        // No frame can ever be cut from here on: the stream lost its framing.
        r3aLog("NPSocketService: the received stream breaks its framing after %u bytes; closing", offset);
        mPendingBytes = 0;
        HandleError(kErrorBadFrame);
        return;
    }
    if (work == bytes) {
        // The read's bytes are valid only during this call, so an incomplete tail moves into the
        // receive block. With nothing pending, ReserveReceived has no old bytes to carry over.
        mPendingBytes = 0;
        ReserveReceived(rest);
        std::memcpy(mReceived.get(), work + offset, rest);
        mCopiedBytes += rest;
    } else if (offset != 0) {
        // The tail already lies in the block and may overlap its new place at the front, hence
        // memmove. With offset 0 it is in place already.
        std::memmove(mReceived.get(), work + offset, rest);
        mCopiedBytes += rest;
    }
    mPendingBytes = rest;
}

} // namespace HalvornGame
