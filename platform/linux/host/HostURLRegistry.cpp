#include "HostURLRegistry.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "HostLog.h"
#include "HostOpenURL.h"
#include "HostPaths.h"

namespace host {

namespace {

// A handler that has not taken a URL by then is hung; the game does not wait longer.
constexpr int kSendTimeoutMs = 3000;
// A sender gets this long to deliver its whole frame; a stalled one cannot hold the listener.
constexpr int kReceiveTimeoutMs = 2000;
// URLs waiting for the main thread; a flood beyond this is dropped, not stored.
constexpr size_t kMaxQueuedURLs = 256;
constexpr size_t kMaxSchemeLength = 64;

std::mutex gLeaveMutex;
std::function<void()> gLeaveHandler;

bool HasControlCharacter(const std::string& text) {
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// The socket address of a scheme's handler; false when the path does not fit one.
bool SocketAddress(const std::string& dir, const std::string& scheme, sockaddr_un& address,
                   std::string& path) {
    path = dir + "/" + scheme + ".sock";
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The registry socket of url's scheme, ready to connect to; false (logged where it matters) when
// there is none.
bool HandlerAddress(const std::string& url, sockaddr_un& address, std::string& path) {
    std::optional<std::string> scheme = URLScheme(url);
    if (!scheme) {
        return false;
    }
    std::optional<std::string> dir = URLRegistryDirectory();
    if (!dir) {
        return false;
    }
    return SocketAddress(*dir, *scheme, address, path);
}

// A connected stream socket to address with sends (and the connect itself, which waits while the
// handler's backlog is full) bounded by kSendTimeoutMs; -1 with errno set when nobody listens.
int ConnectTo(const sockaddr_un& address) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    timeval timeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Whether a process listens on the socket at address. A probe connects and closes at once: a
// handler reads that as an empty connection and passes over it.
bool SomeoneListens(const sockaddr_un& address) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int error = errno;
    close(fd);
    // A full backlog (EAGAIN) still means a live listener.
    return result == 0 || error == EAGAIN || error == EINPROGRESS;
}

bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

enum class ReadResult { kComplete, kClosed, kTimedOut, kFailed };

// Reads exactly size bytes before deadlineMs. kClosed when the sender closed before the first byte;
// a close after some bytes is kFailed, as a cut frame.
ReadResult ReadExactly(int fd, char* buffer, size_t size, int64_t deadlineMs) {
    size_t got = 0;
    while (got < size) {
        const int64_t left = deadlineMs - NowMs();
        if (left <= 0) {
            return ReadResult::kTimedOut;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return ReadResult::kFailed;
        }
        if (ready == 0) {
            return ReadResult::kTimedOut;
        }
        const ssize_t n = recv(fd, buffer + got, size - got, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n < 0) {
            return ReadResult::kFailed;
        }
        if (n == 0) {
            return got == 0 ? ReadResult::kClosed : ReadResult::kFailed;
        }
        got += static_cast<size_t>(n);
    }
    return ReadResult::kComplete;
}

} // namespace

std::string URLRegistryPath() {
    // A relative choice means the folder the program was started in, not the content folder the
    // launch moves into; XDG_RUNTIME_DIR must be absolute to count at all.
    if (std::optional<std::string> chosen = FolderFromEnvironment("HALVORN_URL_REGISTRY")) {
        return *chosen;
    }
    if (std::optional<std::string> runtime = EnvironmentValue("XDG_RUNTIME_DIR");
        runtime && (*runtime)[0] == '/') {
        return *runtime + "/halvorn-url-handlers";
    }
    return "/tmp/halvorn-url-handlers-" + std::to_string(geteuid());
}

std::optional<std::string> URLRegistryDirectory() {
    return OwnPrivateFolder(URLRegistryPath(), "URL registry", "URL handlers");
}

std::optional<std::string> URLScheme(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') {
            break;
        }
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && (scheme.empty() || !(digit || c == '+' || c == '.' || c == '-'))) {
            return std::nullopt;
        }
        if (scheme.size() >= kMaxSchemeLength) {
            return std::nullopt;
        }
        scheme.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (scheme.empty() || scheme.size() == url.size()) {
        return std::nullopt;
    }
    return scheme;
}

bool CanOpenURL(const std::string& url) {
    sockaddr_un address{};
    std::string path;
    return HandlerAddress(url, address, path) && SomeoneListens(address);
}

OpenAppURLResult OpenAppURL(const std::string& url) {
    if (url.empty() || url.size() > kMaxAppURLBytes || HasControlCharacter(url) || !URLScheme(url)) {
        Log("Open app URL: refused %s", RedactURLForLog(url.substr(0, 256)).c_str());
        return OpenAppURLResult::kRefused;
    }
    sockaddr_un address{};
    std::string path;
    if (!HandlerAddress(url, address, path)) {
        Log("Open app URL: no handler for %s", RedactURLForLog(url).c_str());
        return OpenAppURLResult::kNoHandler;
    }
    const int fd = ConnectTo(address);
    if (fd < 0) {
        Log("Open app URL: no handler for %s (%s)", RedactURLForLog(url).c_str(), strerror(errno));
        return OpenAppURLResult::kNoHandler;
    }
    // The application leaves before the other one has the URL: an answer may come back at once,
    // and an application told it had left only after that answer would stay away for good.
    std::function<void()> leave;
    {
        std::lock_guard<std::mutex> lock(gLeaveMutex);
        leave = gLeaveHandler;
    }
    if (leave) {
        leave();
    }
    const uint32_t size = static_cast<uint32_t>(url.size());
    std::string frame = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                         static_cast<char>(size >> 8), static_cast<char>(size)};
    frame += url;
    const bool sent = SendAll(fd, frame);
    const int error = errno;
    close(fd);
    if (!sent) {
        Log("Open app URL: the handler of %s did not take it (%s)", RedactURLForLog(url).c_str(),
            strerror(error));
        // Left for a handler that took the connection and then failed, as for an application
        // that ends once in front: the player's tap brings the game back.
        return OpenAppURLResult::kNoHandler;
    }
    return OpenAppURLResult::kDelivered;
}

void SetLeaveForAppHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(gLeaveMutex);
    gLeaveHandler = std::move(handler);
}

struct URLListener::State {
    struct Socket {
        std::string scheme;
        std::string path;
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };

    std::vector<Socket> sockets;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> received;

    void Receive();
    void TakeConnection(const Socket& from, int connection);
};

void URLListener::State::Receive() {
    std::vector<pollfd> waiting;
    waiting.push_back({wakeRead, POLLIN, 0});
    for (const Socket& listening : sockets) {
        waiting.push_back({listening.fd, POLLIN, 0});
    }
    for (;;) {
        for (pollfd& entry : waiting) {
            entry.revents = 0;
        }
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            Log("URL listener: stopped receiving (%s)", strerror(errno));
            return;
        }
        if (waiting[0].revents != 0) {
            return;
        }
        for (size_t i = 1; i < waiting.size(); ++i) {
            if ((waiting[i].revents & POLLIN) == 0) {
                continue;
            }
            const int connection = accept4(waiting[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                TakeConnection(sockets[i - 1], connection);
                close(connection);
            }
        }
    }
}

void URLListener::State::TakeConnection(const Socket& from, int connection) {
    const int64_t deadline = NowMs() + kReceiveTimeoutMs;
    unsigned char header[4];
    ReadResult result = ReadExactly(connection, reinterpret_cast<char*>(header), sizeof(header), deadline);
    if (result != ReadResult::kComplete) {
        // A connection closed before its first byte is a liveness probe: nothing to say.
        if (result != ReadResult::kClosed) {
            Log("URL listener (%s): no whole frame arrived", from.scheme.c_str());
        }
        return;
    }
    const uint32_t size = (static_cast<uint32_t>(header[0]) << 24) |
                          (static_cast<uint32_t>(header[1]) << 16) | (static_cast<uint32_t>(header[2]) << 8) |
                          header[3];
    if (size == 0 || size > kMaxAppURLBytes) {
        Log("URL listener (%s): refused a frame of %u bytes", from.scheme.c_str(), size);
        return;
    }
    std::string url(size, '\0');
    result = ReadExactly(connection, url.data(), size, deadline);
    if (result != ReadResult::kComplete) {
        Log("URL listener (%s): a frame of %u bytes was cut short", from.scheme.c_str(), size);
        return;
    }
    // Only URLs of the scheme the socket stands for, as the phone hands an app only its own.
    if (HasControlCharacter(url) || URLScheme(url) != from.scheme) {
        Log("URL listener (%s): refused %s", from.scheme.c_str(), RedactURLForLog(url).c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (received.size() >= kMaxQueuedURLs) {
        Log("URL listener (%s): %zu URLs wait already; dropped %s", from.scheme.c_str(), received.size(),
            RedactURLForLog(url).c_str());
        return;
    }
    received.push_back(std::move(url));
    arrived.notify_all();
}

URLListener::URLListener() = default;

URLListener::~URLListener() {
    Stop();
}

std::vector<std::string> URLListener::Listen(const std::vector<std::string>& schemes) {
    Stop();
    std::vector<std::string> registered;
    std::optional<std::string> dir = URLRegistryDirectory();
    if (!dir) {
        return registered;
    }
    auto state = std::make_unique<State>();
    for (const std::string& name : schemes) {
        std::optional<std::string> scheme = URLScheme(name + ":");
        if (!scheme) {
            Log("URL listener: %s is not a scheme name", RedactURLForLog(name).c_str());
            continue;
        }
        bool repeated = false;
        for (const State::Socket& other : state->sockets) {
            repeated = repeated || other.scheme == *scheme;
        }
        if (repeated) {
            continue;
        }
        State::Socket entry;
        entry.scheme = *scheme;
        sockaddr_un address{};
        if (!SocketAddress(*dir, *scheme, address, entry.path)) {
            Log("URL listener: the socket path of %s is too long", scheme->c_str());
            continue;
        }
        entry.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (entry.fd < 0) {
            Log("URL listener: no socket for %s (%s)", scheme->c_str(), strerror(errno));
            continue;
        }
        const sockaddr* bound = reinterpret_cast<const sockaddr*>(&address);
        bool ok = bind(entry.fd, bound, sizeof(address)) == 0;
        if (!ok && errno == EADDRINUSE) {
            struct stat info {};
            if (lstat(entry.path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
                Log("URL listener: %s is taken by something that is not a socket", entry.path.c_str());
            } else if (SomeoneListens(address)) {
                Log("URL listener: another live process holds the scheme %s", scheme->c_str());
            } else {
                // Left by a process that died without removing it.
                Log("URL listener: replacing the stale socket of %s", scheme->c_str());
                unlink(entry.path.c_str());
                ok = bind(entry.fd, bound, sizeof(address)) == 0;
            }
        } else if (!ok) {
            Log("URL listener: cannot register %s (%s)", scheme->c_str(), strerror(errno));
        }
        struct stat info {};
        ok = ok && listen(entry.fd, 16) == 0 && stat(entry.path.c_str(), &info) == 0;
        if (!ok) {
            close(entry.fd);
            continue;
        }
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        registered.push_back(entry.scheme);
        state->sockets.push_back(std::move(entry));
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        Log("URL listener: cannot start (%s)", strerror(errno));
        for (const State::Socket& other : state->sockets) {
            close(other.fd);
            unlink(other.path.c_str());
        }
        return {};
    }
    state->wakeRead = wake[0];
    state->wakeWrite = wake[1];
    mState = std::move(state);
    State* running = mState.get();
    mState->thread = std::thread([running] { running->Receive(); });
    return registered;
}

std::vector<std::string> URLListener::TakeURLs() {
    std::vector<std::string> urls;
    if (mState) {
        std::lock_guard<std::mutex> lock(mState->mutex);
        urls.swap(mState->received);
    }
    return urls;
}

bool URLListener::WaitForURLs(int timeoutMs) {
    if (!mState) {
        return false;
    }
    std::unique_lock<std::mutex> lock(mState->mutex);
    return mState->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return !mState->received.empty(); });
}

void URLListener::Stop() {
    if (!mState) {
        return;
    }
    const char stop = 1;
    ssize_t ignored = write(mState->wakeWrite, &stop, 1);
    (void)ignored;
    mState->thread.join();
    for (const State::Socket& listening : mState->sockets) {
        close(listening.fd);
        // Only the file this listener made: a later owner's socket of the same name stays.
        struct stat info {};
        if (lstat(listening.path.c_str(), &info) == 0 && info.st_dev == listening.device &&
            info.st_ino == listening.inode) {
            unlink(listening.path.c_str());
        }
    }
    close(mState->wakeRead);
    close(mState->wakeWrite);
    mState.reset();
}

} // namespace host
