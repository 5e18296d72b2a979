#include "NPLinuxSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "r3aLog.h"
#include "r3aTimer.h"

namespace HalvornGame {

namespace {

constexpr int32_t kMaxPort = 65535;
// Written bytes at the front of the queue are dropped once they pass this and are at least half
// the queue: a queue that never empties does not keep what went out long ago, and moving the rest
// down costs no more than the bytes written since the last move.
constexpr size_t kWriteCompactBytes = 65536;
// Bytes offered to one send call: more than a socket buffer takes at once, so nothing is lost by
// offering less, and a kernel that copies what it is offered before taking it copies no more.
constexpr size_t kSendStep = 262144;

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// An address written as such needs no resolving.
bool ParseLiteral(const char* host, uint16_t port, Address& out) {
    sockaddr_in v4{};
    if (inet_pton(AF_INET, host, &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        std::memcpy(&out.storage, &v4, sizeof(v4));
        out.length = sizeof(v4);
        return true;
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, host, &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        std::memcpy(&out.storage, &v6, sizeof(v6));
        out.length = sizeof(v6);
        return true;
    }
    return false;
}

} // namespace

// The addresses of the host being connected to. A name is resolved on a thread of its own that
// fills this in; a socket that closes meanwhile lets go of it and the thread finishes alone.
struct NPLinuxSocket::Lookup {
    std::mutex mutex;
    bool done = false;              // under mutex; once set, only the main thread touches the rest
    std::vector<Address> addresses; // empty: the name did not resolve
};

NPLinuxSocket::NPLinuxSocket(NPSocketCallBack* callBack)
    : NPBaseSocket(callBack), mReadBuffer(std::make_unique<uint8_t[]>(kReadSize)) {}

NPLinuxSocket::~NPLinuxSocket() {
    NPLinuxSocket::CloseSocket();
}

void NPLinuxSocket::Connect() {
    mPendingSend.Clear();
    NPBaseSocket::Connect();
    if (mHosts.empty()) {
        // Nothing to connect to fails as a refused connect would, instead of waiting for ever.
        FailLater(NPSocketErrorFailed);
    }
}

void NPLinuxSocket::InternalConnect(const char* host, int32_t port, int32_t timeout) {
    CloseSocket();
    mHost = host != nullptr ? host : "";
    mPort = port;
    mHasDeadline = timeout > 0;
    mDeadlineMs = r3aTimerGetUST() + static_cast<int64_t>(timeout) * 1000;
    if (mPendingSend.getSize() > 0) {
        // What was sent before an earlier connection came up goes out again as one block.
        uint32_t size = mPendingSend.getSize();
        mWriteQueue.resize(size);
        mPendingSend.setPosition(0);
        mPendingSend.ReadBytes(mWriteQueue.data(), 0, size);
    }
    if (mHost.empty() || port <= 0 || port > kMaxPort) {
        r3aLog("NPLinuxSocket: no host or a bad port (%d) to connect to", static_cast<int>(port));
        FailLater(NPSocketErrorFailed);
        return;
    }
    auto lookup = std::make_shared<Lookup>();
    Address literal;
    if (ParseLiteral(mHost.c_str(), static_cast<uint16_t>(port), literal)) {
        lookup->addresses.push_back(literal);
        lookup->done = true;
        mLookup = std::move(lookup);
        mAddressIndex = 0;
        StartConnect();
        return;
    }
    std::string name = mHost;
    std::string service = std::to_string(port);
    try {
        std::thread([lookup, name, service] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            std::vector<Address> addresses;
            if (getaddrinfo(name.c_str(), service.c_str(), &hints, &found) == 0) {
                for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
                    if (a->ai_addrlen <= sizeof(sockaddr_storage)) {
                        Address address;
                        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
                        address.length = a->ai_addrlen;
                        addresses.push_back(address);
                    }
                }
                freeaddrinfo(found);
            }
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->done = true;
        }).detach();
    } catch (const std::system_error& e) {
        r3aLog("NPLinuxSocket: no thread to resolve the host name: %s", e.what());
        FailLater(NPSocketErrorFailed);
        return;
    }
    mLookup = std::move(lookup);
    mAddressIndex = 0;
    mPhase = Phase::Resolving;
}

void NPLinuxSocket::StartConnect() {
    while (true) {
        const Address& address = mLookup->addresses[mAddressIndex];
        mFd = socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int error = errno;
        if (mFd >= 0) {
            // Frames are small and answered one by one: waiting to merge them only adds delay.
            int one = 1;
            setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            int rc = ::connect(mFd, reinterpret_cast<const sockaddr*>(&address.storage), address.length);
            error = errno;
            if (rc == 0 || error == EINPROGRESS || error == EINTR) {
                // Even a connect that completed at once is taken up by the next poll, so the
                // callback always comes from Update.
                mPhase = Phase::Connecting;
                return;
            }
        }
        if (!NextAddress()) {
            ConnectFailed(error);
            return;
        }
    }
}

bool NPLinuxSocket::NextAddress() {
    if (mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
    if (mLookup == nullptr || mAddressIndex + 1 >= mLookup->addresses.size()) {
        return false;
    }
    ++mAddressIndex;
    return true;
}

void NPLinuxSocket::SendData(const uint8_t* bytes, uint32_t length) {
    if (bytes == nullptr || length == 0) {
        return;
    }
    if (!mConnected) {
        mPendingSend.WriteBytes(bytes, 0, length);
    }
    if (mPhase == Phase::Closed) {
        return;
    }
    mWriteQueue.insert(mWriteQueue.end(), bytes, bytes + length);
    if (mPhase == Phase::Connected) {
        Flush();
    }
}

void NPLinuxSocket::CloseSocket() {
    if (mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
    mLookup.reset();
    mPhase = Phase::Closed;
    mConnected = false;
    mFailurePending = false;
    mWriteQueue.clear();
    mWriteOffset = 0;
    ++mEpoch;
}

void NPLinuxSocket::ConnectFailed(int error) {
    r3aLog("NPLinuxSocket: connecting to %s:%d failed: %s", mHost.c_str(), static_cast<int>(mPort),
           std::strerror(error));
    FailLater(error == ETIMEDOUT ? NPSocketErrorConnectTimeout : NPSocketErrorFailed);
}

void NPLinuxSocket::FailLater(NPSocketError error) {
    CloseSocket();
    mFailurePending = true;
    mPendingError = error;
}

void NPLinuxSocket::Fail(NPSocketError error) {
    CloseSocket();
    if (mCallBack != nullptr) {
        mCallBack->OnSocketError(this, error);
    }
}

bool NPLinuxSocket::DeadlinePassed() const {
    return mHasDeadline && r3aTimerGetUST() >= mDeadlineMs;
}

uint64_t NPLinuxSocket::GetQueuedBytes() const {
    return mWriteQueue.size() - mWriteOffset;
}

void NPLinuxSocket::Update() {
    if (mFailurePending) {
        NPSocketError error = mPendingError;
        Fail(error);
        return;
    }
    const uint32_t epoch = mEpoch;
    if (mPhase == Phase::Resolving) {
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(mLookup->mutex);
            done = mLookup->done;
        }
        if (done) {
            if (mLookup->addresses.empty()) {
                r3aLog("NPLinuxSocket: the host name %s did not resolve", mHost.c_str());
                Fail(NPSocketErrorFailed);
                return;
            }
            StartConnect();
        }
    }
    if (mPhase == Phase::Connecting) {
        PollConnect();
    }
    if (mFailurePending) {
        Fail(mPendingError);
        return;
    }
    if (epoch != mEpoch) {
        return;
    }
    if (mPhase == Phase::Resolving || mPhase == Phase::Connecting) {
        if (DeadlinePassed()) {
            r3aLog("NPLinuxSocket: no connection to %s:%d within its time-out", mHost.c_str(),
                   static_cast<int>(mPort));
            Fail(NPSocketErrorConnectTimeout);
        }
        return;
    }
    if (mPhase == Phase::Connected) {
        Flush();
        if (mFailurePending) {
            Fail(mPendingError);
            return;
        }
        ReadAvailable();
    }
}

void NPLinuxSocket::PollConnect() {
    while (mPhase == Phase::Connecting) {
        pollfd entry{mFd, POLLOUT, 0};
        int ready = poll(&entry, 1, 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return;
        }
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        if (error != 0) {
            if (NextAddress()) {
                StartConnect();
                continue;
            }
            ConnectFailed(error);
            return;
        }
        mPhase = Phase::Connected;
        OnConnect();
        // The callback may close or reconnect this socket, which replaces mHost.
        const uint32_t epoch = mEpoch;
        const std::string host = mHost;
        if (mCallBack != nullptr) {
            mCallBack->OnSocketDidConnectToHost(this, host.c_str(), mPort);
        }
        if (epoch != mEpoch) {
            return;
        }
    }
}

void NPLinuxSocket::Flush() {
    while (mWriteOffset < mWriteQueue.size()) {
        size_t step = std::min(kSendStep, mWriteQueue.size() - mWriteOffset);
        ssize_t n = send(mFd, mWriteQueue.data() + mWriteOffset, step, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            mWriteOffset += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        r3aLog("NPLinuxSocket: writing to %s:%d failed: %s", mHost.c_str(), static_cast<int>(mPort),
               std::strerror(errno));
        FailLater(NPSocketErrorFailed);
        return;
    }
    if (mWriteOffset == mWriteQueue.size()) {
        mWriteQueue.clear();
        mWriteOffset = 0;
    } else if (mWriteOffset >= kWriteCompactBytes && mWriteOffset * 2 >= mWriteQueue.size()) {
        mWriteQueue.erase(mWriteQueue.begin(),
                          mWriteQueue.begin() + static_cast<std::ptrdiff_t>(mWriteOffset));
        mWriteOffset = 0;
    }
}

void NPLinuxSocket::ReadAvailable() {
    const uint32_t epoch = mEpoch;
    for (int32_t reads = 0; reads < kMaxReadsPerUpdate;) {
        ssize_t n = recv(mFd, mReadBuffer.get(), kReadSize, MSG_DONTWAIT);
        if (n > 0) {
            ++reads;
            OnRecvData();
            if (mCallBack != nullptr) {
                mCallBack->OnSocketDidReadData(this, mReadBuffer.get(), static_cast<uint32_t>(n));
            }
            if (epoch != mEpoch) {
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (n == 0) {
            r3aLog("NPLinuxSocket: %s:%d closed the connection", mHost.c_str(), static_cast<int>(mPort));
        } else {
            r3aLog("NPLinuxSocket: reading from %s:%d failed: %s", mHost.c_str(), static_cast<int>(mPort),
                   std::strerror(errno));
        }
        Fail(NPSocketErrorFailed);
        return;
    }
}

} // namespace HalvornGame
