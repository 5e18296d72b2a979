#include "SpeedProbePeers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "PeerLoopback.h"

namespace testpeers {

namespace {

// How long a peer waits for the rest of a request before it gives the connection up.
constexpr int kReadPatienceMs = 10000;
// The longest echo request and HTTP request head a peer reads.
constexpr uint32_t kMaxEchoRequest = 1024;
constexpr size_t kMaxHttpHead = 16 * 1024;

std::string Hex(const std::string& bytes) {
    std::string out;
    char pair[4];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof(pair), out.empty() ? "%02X" : " %02X", c);
        out += pair;
    }
    return out;
}

// The text with its line ends and other control bytes shown, for one log line.
std::string Visible(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// A string after a length byte that counts itself; false when it does not fit.
bool ReadCountedString(const std::string& bytes, size_t& at, std::string& out) {
    if (at >= bytes.size()) {
        return false;
    }
    const size_t counted = static_cast<uint8_t>(bytes[at]);
    if (counted < 1 || at + counted > bytes.size()) {
        return false;
    }
    out = bytes.substr(at + 1, counted - 1);
    at += counted;
    return true;
}

} // namespace

SpeedPeerServer::SpeedPeerServer(std::string logName) : mLogName(std::move(logName)) {}

SpeedPeerServer::~SpeedPeerServer() {
    Stop();
}

bool SpeedPeerServer::Start() {
    if (mListenFd >= 0) {
        return true;
    }
    if (pipe2(mWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        mWakeFds[0] = mWakeFds[1] = -1;
        return false;
    }
    mListenFd = ListenLoopback(mPort, 16);
    if (mListenFd < 0) {
        Stop();
        return false;
    }
    Line("listening on 127.0.0.1:" + std::to_string(mPort));
    mAcceptor = std::thread([this] { Accept(); });
    return true;
}

void SpeedPeerServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
        mChanged.notify_all();
    }
    if (mWakeFds[1] >= 0) {
        const char byte = 1;
        (void)!write(mWakeFds[1], &byte, 1);
    }
    if (mAcceptor.joinable()) {
        mAcceptor.join();
    }
    // The acceptor has ended, so the list of servers no longer grows.
    for (std::thread& server : mServers) {
        if (server.joinable()) {
            server.join();
        }
    }
    mServers.clear();
    if (mListenFd >= 0) {
        close(mListenFd);
        mListenFd = -1;
    }
    for (int& fd : mWakeFds) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

int SpeedPeerServer::Connections() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mConnections;
}

std::vector<std::string> SpeedPeerServer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

bool SpeedPeerServer::WaitForRequests(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return mStopping || mRequests.size() >= count; });
    return mRequests.size() >= count;
}

void SpeedPeerServer::AddRequest(const std::string& request) {
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(request);
    mChanged.notify_all();
}

std::vector<std::string> SpeedPeerServer::Lines() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

void SpeedPeerServer::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSink = std::move(sink);
}

void SpeedPeerServer::Line(const std::string& line) {
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string text = "[" + mLogName + "] " + line;
    mLines.push_back(text);
    if (mSink) {
        mSink(text);
    }
}

void SpeedPeerServer::Accept() {
    for (;;) {
        pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Every piece of an answer goes out as it is sent, so a split answer arrives split.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            id = ++mConnections;
        }
        Line("conn " + std::to_string(id) + " accepted");
        std::lock_guard<std::mutex> lock(mMutex);
        mServers.emplace_back([this, fd, id] {
            Serve(fd, id);
            close(fd);
            Line("conn " + std::to_string(id) + " closed");
        });
    }
}

bool SpeedPeerServer::ReadSome(int fd, std::string& out, size_t max, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {mWakeFds[0], POLLIN, 0}};
    int ready = 0;
    do {
        ready = poll(fds, 2, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || fds[1].revents != 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, std::min(max, sizeof(buffer)), 0);
    if (n <= 0) {
        return false;
    }
    out.append(buffer, static_cast<size_t>(n));
    return true;
}

bool SpeedPeerServer::ReadExactly(int fd, std::string& out, size_t size, int timeoutMs) {
    while (out.size() < size) {
        if (!ReadSome(fd, out, size - out.size(), timeoutMs)) {
            return false;
        }
    }
    return true;
}

bool SpeedPeerServer::Send(int fd, const std::string& bytes) {
    return SendAll(fd, bytes);
}

bool SpeedPeerServer::Pause(int ms) {
    pollfd wake = {mWakeFds[0], POLLIN, 0};
    return poll(&wake, 1, ms) == 0;
}

void SpeedPeerServer::HoldUntilStop(int fd) {
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {mWakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        // Whatever else the client sends is dropped; its close ends the hold.
        char buffer[512];
        if (recv(fd, buffer, sizeof(buffer), 0) <= 0) {
            return;
        }
    }
}

std::optional<SpeedEchoRequest> ParseSpeedEchoRequest(const std::string& bytes, std::string* problem) {
    auto fail = [problem](const std::string& why) -> std::optional<SpeedEchoRequest> {
        if (problem != nullptr) {
            *problem = why;
        }
        return std::nullopt;
    };
    if (bytes.size() < 12) {
        return fail("shorter than its fixed head (" + std::to_string(bytes.size()) + " bytes)");
    }
    SpeedEchoRequest request;
    request.length = BigEndian32(bytes, 0);
    if (request.length != bytes.size()) {
        return fail("length field " + std::to_string(request.length) + " for " +
                    std::to_string(bytes.size()) + " bytes");
    }
    request.cmd = BigEndian32(bytes, 4);
    request.reserved = BigEndian32(bytes, 8);
    size_t at = 12;
    if (!ReadCountedString(bytes, at, request.app) || !ReadCountedString(bytes, at, request.version)) {
        return fail("a counted string overruns the request");
    }
    if (at != bytes.size()) {
        return fail(std::to_string(bytes.size() - at) + " bytes after the version");
    }
    return request;
}

SpeedEchoPeer::SpeedEchoPeer(Mode mode) : SpeedPeerServer("speed-echo"), mMode(mode) {}

SpeedEchoPeer::~SpeedEchoPeer() {
    Stop();
}

void SpeedEchoPeer::SetMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMode = mode;
}

void SpeedEchoPeer::SetCutBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCutBytes = bytes;
}

std::vector<std::string> SpeedEchoPeer::Answers() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnswers;
}

void SpeedEchoPeer::Serve(int fd, int id) {
    const std::string conn = "conn " + std::to_string(id) + " ";
    std::string request;
    if (!ReadExactly(fd, request, 4, kReadPatienceMs)) {
        Line(conn + "no request head: " + Hex(request));
        return;
    }
    const uint32_t length = BigEndian32(request, 0);
    if (length < 4 || length > kMaxEchoRequest) {
        Line(conn + "refused request length " + std::to_string(length));
        return;
    }
    if (!ReadExactly(fd, request, length, kReadPatienceMs)) {
        Line(conn + "request cut at " + std::to_string(request.size()) + " of " + std::to_string(length) +
             " bytes: " + Hex(request));
        return;
    }
    std::string problem;
    const std::optional<SpeedEchoRequest> parsed = ParseSpeedEchoRequest(request, &problem);
    Line(conn + "request " + std::to_string(request.size()) + " bytes: " + Hex(request));
    if (parsed) {
        Line(conn + "cmd " + std::to_string(parsed->cmd) + " app " + parsed->app + " version " +
             parsed->version);
    } else {
        Line(conn + "malformed request: " + problem);
    }
    Mode mode;
    size_t cutBytes;
    AddRequest(request);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mode = mMode;
        cutBytes = mCutBytes;
    }
    std::vector<std::string> pieces;
    switch (mode) {
        case Mode::Exact:
            pieces = {request};
            break;
        case Mode::AlterOneByte: {
            std::string altered = request;
            altered.back() = static_cast<char>(altered.back() ^ 0x01);
            pieces = {altered};
            break;
        }
        case Mode::Split:
            pieces = {request.substr(0, 1), request.substr(1, 10), request.substr(11)};
            break;
        case Mode::CutShort:
            pieces = {request.substr(0, cutBytes)};
            break;
        case Mode::Silent:
            Line(conn + "silent");
            HoldUntilStop(fd);
            return;
    }
    std::string sent;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && !Pause(kSplitPauseMs)) {
            break;
        }
        if (pieces[i].empty() || !Send(fd, pieces[i])) {
            continue;
        }
        sent += pieces[i];
        Line(conn + "answer " + std::to_string(pieces[i].size()) + " bytes: " + Hex(pieces[i]));
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers.push_back(sent);
    mChanged.notify_all();
}

SpeedHttpPeer::SpeedHttpPeer(Mode mode)
    : SpeedPeerServer("speed-http"), mMode(mode), mAnswer(OkAnswer("ok")) {}

SpeedHttpPeer::~SpeedHttpPeer() {
    Stop();
}

void SpeedHttpPeer::SetMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMode = mode;
}

void SpeedHttpPeer::SetAnswer(std::string bytes) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = std::move(bytes);
}

std::string SpeedHttpPeer::OkAnswer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void SpeedHttpPeer::Serve(int fd, int id) {
    const std::string conn = "conn " + std::to_string(id) + " ";
    std::string request;
    size_t headEnd = std::string::npos;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (request.size() >= kMaxHttpHead ||
            !ReadSome(fd, request, kMaxHttpHead - request.size(), kReadPatienceMs)) {
            Line(conn + "request without its empty line: " + Visible(request));
            return;
        }
    }
    if (headEnd + 4 != request.size()) {
        Line(conn + std::to_string(request.size() - headEnd - 4) + " bytes after the request head");
    }
    request.resize(headEnd + 4);
    Line(conn + "request: " + Visible(request));
    const std::string requestLine = request.substr(0, request.find("\r\n"));
    Line(conn + "request line: " + Visible(requestLine));
    // method SP target SP version, with single spaces and no empty part
    const size_t first = requestLine.find(' ');
    const size_t second = first == std::string::npos ? first : requestLine.find(' ', first + 1);
    if (first == std::string::npos || first == 0 || second == std::string::npos || second == first + 1 ||
        requestLine.find(' ', second + 1) != std::string::npos ||
        requestLine.substr(second + 1) != "HTTP/1.1") {
        Line(conn + "malformed request line");
    }
    const size_t host = request.find("\r\nHost: ");
    if (host == std::string::npos) {
        Line(conn + "no Host line");
    } else {
        const size_t start = host + 8;
        Line(conn + "host: " + Visible(request.substr(start, request.find("\r\n", start) - start)));
    }
    Mode mode;
    std::string answer;
    AddRequest(request);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mode = mMode;
        answer = mAnswer;
    }
    switch (mode) {
        case Mode::AnswerAndClose:
        case Mode::AnswerAndHold:
            if (Send(fd, answer)) {
                Line(conn + "answer " + std::to_string(answer.size()) + " bytes");
            }
            if (mode == Mode::AnswerAndHold) {
                HoldUntilStop(fd);
            }
            return;
        case Mode::Dribble:
            for (size_t i = 0; i < answer.size(); ++i) {
                if ((i > 0 && !Pause(kDribbleMs)) || !Send(fd, answer.substr(i, 1))) {
                    Line(conn + "dribble ended after " + std::to_string(i) + " bytes");
                    return;
                }
            }
            Line(conn + "answer " + std::to_string(answer.size()) + " bytes, dribbled");
            return;
        case Mode::Silent:
            Line(conn + "silent");
            HoldUntilStop(fd);
            return;
    }
}

} // namespace testpeers
