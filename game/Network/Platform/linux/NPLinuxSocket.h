#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPBaseSocket.h"
#include "NPBufferStream.h"

namespace HalvornGame {

// The platform socket: a non-blocking TCP socket that its Update polls on the main thread. A host
// name is resolved on a small thread of its own while Update waits for the answer; an address
// needs none. Every callback comes from Update. A failure is reported for the first entry of the
// host list: the socket never moves on to the next host.
class NPLinuxSocket : public NPBaseSocket {
public:
    // Bytes read by one receive call; a burst larger than this arrives in several reads.
    static constexpr uint32_t kReadSize = 32768;
    // Receive calls per Update, so that a peer that sends without pause cannot hold up the frame.
    static constexpr int32_t kMaxReadsPerUpdate = 64;

    explicit NPLinuxSocket(NPSocketCallBack* callBack);
    ~NPLinuxSocket() override;

    using NPBaseSocket::Connect;
    // Forgets the bytes kept from before an earlier connection, then connects to the first host. An
    // empty host list fails (NPSocketErrorFailed) at the next Update.
    void Connect() override;
    // Queues the bytes; while not connected they are also kept to be written by the next connect.
    void SendData(const uint8_t* bytes, uint32_t length) override;
    void CloseSocket() override;
    void Update() override;

    // Bytes queued and not yet written (tests, traffic checks).
    uint64_t GetQueuedBytes() const;

protected:
    void InternalConnect(const char* host, int32_t port, int32_t timeout) override;

private:
    struct Lookup;
    enum class Phase { Closed, Resolving, Connecting, Connected };

    // Opens the connection to the current address of the lookup.
    void StartConnect();
    // Moves on to the next address of the host after a failed attempt; false when none is left.
    bool NextAddress();
    void PollConnect();
    void Flush();
    void ReadAvailable();
    // Closes at once, then reports the failure to the callback.
    void Fail(NPSocketError error);
    // Closes at once; the failure is reported by the next Update.
    void FailLater(NPSocketError error);
    // Every address of the host failed with errno error: a kernel time-out counts as the connect's.
    void ConnectFailed(int error);
    bool DeadlinePassed() const;

    Phase mPhase = Phase::Closed;
    int mFd = -1;
    std::shared_ptr<Lookup> mLookup; // the host's addresses; shared with the resolver thread
    size_t mAddressIndex = 0;
    std::string mHost;
    int32_t mPort = 0;
    bool mHasDeadline = false;
    int64_t mDeadlineMs = 0;
    // A failure found outside Update, reported by the next Update.
    bool mFailurePending = false;
    NPSocketError mPendingError = NPSocketErrorFailed;
    // Changes on every close or connect, so Update stops when a callback closed or reconnected.
    uint32_t mEpoch = 0;
    NPBufferStream mPendingSend;
    std::vector<uint8_t> mWriteQueue;
    size_t mWriteOffset = 0;
    std::unique_ptr<uint8_t[]> mReadBuffer;
};

} // namespace HalvornGame
