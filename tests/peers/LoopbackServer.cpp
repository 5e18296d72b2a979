#include "LoopbackServer.h"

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

constexpr size_t kReadChunk = 65536;

} // namespace

LoopbackServer::LoopbackServer(std::string logName) : mLogName(std::move(logName)) {}

LoopbackServer::~LoopbackServer() {
    Stop();
}

bool LoopbackServer::Start() {
    mListenFd = ListenLoopback(mPort, 16);
    return mListenFd >= 0 && pipe2(mWakeFds, O_CLOEXEC | O_NONBLOCK) == 0;
}

bool LoopbackServer::StartThread() {
    if (!Start()) {
        return false;
    }
    mServer = std::thread(&LoopbackServer::Serve, this);
    return true;
}

void LoopbackServer::Stop() {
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
        if (connection->fd >= 0) {
            close(connection->fd);
        }
    }
    mConnections.clear();
    for (int* fd : {&mListenFd, &mWakeFds[0], &mWakeFds[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

void LoopbackServer::Serve() {
    for (;;) {
        bool byteByByte = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStopping) {
                return;
            }
            byteByByte = ByteByByteLocked();
        }
        // One byte per round: a short wait lets the reader see each byte on its own.
        Poll(byteByByte ? 1 : 200);
    }
}

void LoopbackServer::Wake() {
    if (mWakeFds[1] >= 0) {
        const char byte = 0;
        (void)!write(mWakeFds[1], &byte, 1);
    }
}

void LoopbackServer::Poll(int timeoutMs) {
    std::vector<pollfd> fds;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mListenFd < 0) {
            return;
        }
        fds.push_back({mListenFd, POLLIN, 0});
        fds.push_back({mWakeFds[0], POLLIN, 0});
        for (const auto& connection : mConnections) {
            const short events = static_cast<short>(POLLIN | (connection->out.empty() ? 0 : POLLOUT));
            fds.push_back({connection->fd, events, 0});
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
    for (size_t i = 0; i < mConnections.size(); ++i) {
        Connection& connection = *mConnections[i];
        if (!connection.closed) {
            ReadLocked(connection);
        }
        if (!connection.closed) {
            WriteLocked(connection);
        }
    }
    mConnections.erase(std::remove_if(mConnections.begin(), mConnections.end(),
                                      [](const std::unique_ptr<Connection>& c) { return c->closed; }),
                       mConnections.end());
    mChanged.notify_all();
}

void LoopbackServer::AcceptLocked() {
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

void LoopbackServer::ReadLocked(Connection& connection) {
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
    HandleInputLocked(connection);
}

void LoopbackServer::WriteLocked(Connection& connection) {
    const bool byteByByte = ByteByByteLocked();
    while (!connection.out.empty()) {
        const size_t n = byteByByte ? 1 : connection.out.size();
        const ssize_t sent = send(connection.fd, connection.out.data(), n, MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                return;
            }
            CloseLocked(connection);
            return;
        }
        connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
        if (byteByByte) {
            return;
        }
    }
    if (connection.closing) {
        CloseLocked(connection);
    }
}

LoopbackServer::Connection* LoopbackServer::NewestLocked() {
    for (auto it = mConnections.rbegin(); it != mConnections.rend(); ++it) {
        if (!(*it)->closed && !(*it)->closing) {
            return it->get();
        }
    }
    return nullptr;
}

void LoopbackServer::CloseLocked(Connection& connection) {
    if (connection.fd >= 0) {
        close(connection.fd);
        connection.fd = -1;
    }
    connection.closed = true;
    connection.out.clear();
    connection.in.clear();
}

void LoopbackServer::LineLocked(const std::string& line) {
    if (mSink) {
        mSink(mLogName + ": " + line);
    }
}

int LoopbackServer::Connections() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNextConnection - 1;
}

void LoopbackServer::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSink = std::move(sink);
}

} // namespace testpeers
