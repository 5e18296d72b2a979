#include "UpdateServerPeer.h"

#include "PeerLoopback.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace testpeers {

namespace {

constexpr size_t kReadChunk = 4096;

} // namespace

UpdatePeerAnswer UpdatePeerAnswer::Offer(std::vector<UpdatePeerPackage> packages, uint16_t moreFlag) {
    UpdatePeerAnswer answer;
    answer.reply.packages = std::move(packages);
    answer.reply.moreFlag = moreFlag;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Result(uint16_t result) {
    UpdatePeerAnswer answer;
    answer.reply.result = result;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Silence() {
    UpdatePeerAnswer answer;
    answer.action = Action::Silence;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Close() {
    UpdatePeerAnswer answer;
    answer.action = Action::Close;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Raw(Bytes bytes) {
    UpdatePeerAnswer answer;
    answer.action = Action::Raw;
    answer.raw = std::move(bytes);
    return answer;
}

UpdateServerPeer::UpdateServerPeer() = default;

UpdateServerPeer::~UpdateServerPeer() {
    Stop();
}

bool UpdateServerPeer::Start() {
    mListenFd = ListenLoopback(mPort, 16);
    return mListenFd >= 0 && pipe2(mWakeFds, O_CLOEXEC | O_NONBLOCK) == 0;
}

bool UpdateServerPeer::StartThread() {
    if (!Start()) {
        return false;
    }
    mServer = std::thread(&UpdateServerPeer::Serve, this);
    return true;
}

void UpdateServerPeer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    Wake();
    if (mServer.joinable()) {
        mServer.join();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto& connection : mConnections) {
        CloseLocked(*connection);
    }
    mConnections.clear();
    for (int* fd : {&mListenFd, &mWakeFds[0], &mWakeFds[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

void UpdateServerPeer::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStopping) {
                return;
            }
        }
        Poll(200);
    }
}

void UpdateServerPeer::Wake() {
    if (mWakeFds[1] >= 0) {
        const char byte = 0;
        (void)!write(mWakeFds[1], &byte, 1);
    }
}

void UpdateServerPeer::Poll(int timeoutMs) {
    std::vector<pollfd> fds;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mListenFd < 0) {
            return;
        }
        fds.push_back({mListenFd, POLLIN, 0});
        fds.push_back({mWakeFds[0], POLLIN, 0});
        for (const auto& connection : mConnections) {
            fds.push_back(
                {connection->fd, static_cast<short>(POLLIN | (connection->out.empty() ? 0 : POLLOUT)), 0});
        }
    }
    if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    char drain[64];
    while (read(mWakeFds[0], drain, sizeof(drain)) > 0) {
    }
    AcceptLocked();
    for (auto& connection : mConnections) {
        if (!connection->closed) {
            ReadLocked(*connection);
        }
        if (!connection->closed) {
            WriteLocked(*connection);
        }
    }
    mConnections.erase(std::remove_if(mConnections.begin(), mConnections.end(),
                                      [](const std::unique_ptr<Connection>& c) { return c->closed; }),
                       mConnections.end());
    mChanged.notify_all();
}

void UpdateServerPeer::AcceptLocked() {
    for (;;) {
        const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return;
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        auto connection = std::make_unique<Connection>();
        connection->id = mNextConnection++;
        connection->fd = fd;
        LineLocked("connection " + std::to_string(connection->id) + " accepted");
        mConnections.push_back(std::move(connection));
    }
}

void UpdateServerPeer::ReadLocked(Connection& connection) {
    uint8_t buffer[kReadChunk];
    for (;;) {
        const ssize_t n = recv(connection.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            connection.in.insert(connection.in.end(), buffer, buffer + n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            LineLocked("connection " + std::to_string(connection.id) + " closed by the client");
            CloseLocked(connection);
            return;
        }
        break;
    }
    size_t offset = 0;
    while (!connection.closed && connection.in.size() - offset >= 4) {
        const uint32_t length = GameServerPeerCodec::GetU32(connection.in.data() + offset);
        const bool sane =
            length >= UpdateServerPeerCodec::kRequestFixed && length <= UpdateServerPeerCodec::kMaxRequest;
        if (sane && connection.in.size() - offset < length) {
            break;
        }
        // A broken length is logged with what has arrived; nothing after it makes frames again.
        const size_t take = sane ? length : connection.in.size() - offset;
        UpdatePeerRequest request = UpdateServerPeerCodec::ReadRequest(connection.in.data() + offset, take);
        request.connection = connection.id;
        if (!sane) {
            request.problem = "length " + std::to_string(length);
        }
        LineLocked(Describe(request));
        mRequests.push_back(request);
        offset += take;
        if (!request.problem.empty()) {
            CloseLocked(connection);
            return;
        }
        AnswerLocked(connection, request);
    }
    if (!connection.closed) {
        connection.in.erase(connection.in.begin(),
                            connection.in.begin() + static_cast<std::ptrdiff_t>(offset));
    }
}

void UpdateServerPeer::AnswerLocked(Connection& connection, const UpdatePeerRequest& request) {
    const auto found = mAnswers.find(request.versionText);
    const UpdatePeerAnswer& answer = found != mAnswers.end() ? found->second : mDefault;
    const std::string where = " on connection " + std::to_string(connection.id);
    switch (answer.action) {
        case UpdatePeerAnswer::Action::Silence:
            LineLocked("no answer" + where);
            return;
        case UpdatePeerAnswer::Action::Close:
            LineLocked("closed" + where + " without an answer");
            CloseLocked(connection);
            return;
        case UpdatePeerAnswer::Action::Raw:
            connection.out.insert(connection.out.end(), answer.raw.begin(), answer.raw.end());
            LineLocked("sent " + std::to_string(answer.raw.size()) + " raw bytes" + where);
            return;
        case UpdatePeerAnswer::Action::Reply: {
            const Bytes frame = UpdateServerPeerCodec::Reply(answer.reply, request.sequence);
            connection.out.insert(connection.out.end(), frame.begin(), frame.end());
            LineLocked("sent reply" + where + ": seq=" + std::to_string(request.sequence) +
                       " result=" + std::to_string(answer.reply.result) +
                       " more=" + std::to_string(answer.reply.moreFlag) +
                       " packages=" + std::to_string(answer.reply.packages.size()) +
                       " bytes=" + std::to_string(frame.size()));
            return;
        }
    }
}

void UpdateServerPeer::WriteLocked(Connection& connection) {
    while (!connection.out.empty()) {
        const ssize_t sent = send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                return;
            }
            CloseLocked(connection);
            return;
        }
        connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
    }
}

void UpdateServerPeer::CloseLocked(Connection& connection) {
    if (connection.fd >= 0) {
        close(connection.fd);
        connection.fd = -1;
    }
    connection.closed = true;
    connection.out.clear();
    connection.in.clear();
}

void UpdateServerPeer::LineLocked(const std::string& line) {
    if (mSink) {
        mSink("UpdateServerPeer: " + line);
    }
}

std::string UpdateServerPeer::Describe(const UpdatePeerRequest& request) {
    std::string line = "request on connection " + std::to_string(request.connection) +
                       ": seq=" + std::to_string(request.sequence) + " version=" + request.versionText +
                       " param=" + std::to_string(request.bodyParam) +
                       " bytes=" + std::to_string(request.raw.size());
    if (!request.problem.empty()) {
        line += " problem: " + request.problem;
    }
    return line;
}

void UpdateServerPeer::SetAnswer(const std::string& versionText, const UpdatePeerAnswer& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers[versionText] = answer;
}

void UpdateServerPeer::SetDefaultAnswer(const UpdatePeerAnswer& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDefault = answer;
}

std::vector<UpdatePeerRequest> UpdateServerPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

size_t UpdateServerPeer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests.size();
}

int UpdateServerPeer::Connections() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNextConnection - 1;
}

bool UpdateServerPeer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mRequests.size() >= n; });
}

void UpdateServerPeer::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSink = std::move(sink);
}

} // namespace testpeers
