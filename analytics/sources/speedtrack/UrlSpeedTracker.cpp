/*
 * Measures how long the steps of a TCP connection or a plain HTTP request to a server take, and
 * returns the timings, byte counts and result code in a record. The three probes share the helpers
 * above them: check the input, open a socket, connect within a limit, send once, then read the
 * first byte apart from the rest so that waiting and receiving are timed separately. The URL and
 * host probes also time a name lookup and then share one HTTP exchange. A failed step fills the
 * caller's error and returns the record as far as it got. The shared state is the set of
 * time-outs, which a probe copies at its start.
 */
#include "UrlSpeedTracker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "AnaErrorPopulator.h"
#include "AnaModel.h"
#include "AnaNetworkUtil.h"
#include "AnaWallClock.h"
#include "NSDomainMonitor.h"
#include "NSDomainSource.h"
#include "NSHostMonitor.h"
#include "NSHostSource.h"
#include "NSIPMonitor.h"
#include "NSIPSource.h"
#include "r3aLog.h"

namespace {

constexpr const char* kNoSocket = "can not create connection in testConnectionSpeed";
// Also the text for an address or port that is refused before any connection is tried.
constexpr const char* kConnectFailed = "error connect to address in testConnectionSpeed";
constexpr const char* kEchoSendFailed = "send tcp request fail in testConnectionSpeed";
// A failure before the first answer byte gets this text; a failure after it gets the next one.
constexpr const char* kWaitFailed = "read tcp wait response fail in testConnectionSpeed";
constexpr const char* kReadFailed = "read tcp read response fail in testConnectionSpeed";
constexpr const char* kMismatch = "rsp data not match in testConnectionSpeed";
constexpr const char* kUrlUnparsable = "can not parse url in testConnectionSpeed";
constexpr const char* kHostUnparsable = "can not parse url in testHostConnection";
constexpr const char* kUrlPathError = "url path error in testConnectionSpeed";
constexpr const char* kNoAddress = "can not decrpt ip address in testConnectionSpeed";
constexpr const char* kHttpSendFailed = "send http request fail in testConnectionSpeed";
constexpr const char* kNoStatusLine = "no http status line in testConnectionSpeed";

// The first text of the echo request. Its length is part of the fixed request size, so a longer or
// shorter name changes the layout.
constexpr const char* kEchoApp = "QEL";
static_assert(std::char_traits<char>::length(AnaModel::kSdkVersion) == 5,
              "the echo request's layout has room for a five-character version");

// The HTTP answer is read in pieces of this size and only counted; the head of it is kept up to
// kStatusLineBytes, enough to see its status line.
constexpr size_t kReadPiece = 512;
constexpr size_t kStatusLineBytes = 256;

using SteadyClock = std::chrono::steady_clock;

// The step times in the records are differences of this clock. Deadlines use the steady clock
// instead, so setting the device's clock cannot stretch or cut a wait.
int64_t NowMs() {
    return AnaWallClock::nowMs();
}

// Only the upper end is limited; the values passed in are byte counts and never negative.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

void Fail(AnaError* error, int errnoValue, const char* description) {
    AnaErrorPopulator::populateError(error, errnoValue, description);
}

// The probe's socket, closed on every way out.
class ProbeSocket {
public:
    // Close-on-exec keeps the descriptor out of programs the process starts. On failure mFd is
    // negative, and the callers test fd() before using it.
    explicit ProbeSocket(int protocol) : mFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol)) {}
    ~ProbeSocket() {
        if (mFd >= 0) {
            close(mFd);
        }
    }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    // Lent to the caller, not handed over: the destructor closes it.
    int fd() const { return mFd; }

private:
    int mFd;
};

// An IPv4 address text and a port as a socket address; false for anything but a dotted IPv4
// address and a port from 1 to 65535.
bool SocketAddress(const std::string& ip, int64_t port, sockaddr_in* address) {
    // Checked before the cast to 16 bits below, which would turn 65616 into port 80.
    if (port < 1 || port > 65535) {
        return false;
    }
    std::memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton takes only the four-part dotted form and gives 0 for a host name or an empty text,
    // so no lookup can happen here.
    return inet_pton(AF_INET, ip.c_str(), &address->sin_addr) == 1;
}

// Whole milliseconds left, cut down and not below 0: with 0.7 ms to go the answer is 0, which
// ReceiveBefore takes as expired. It also keeps a negative number from poll, where it would mean
// no limit.
int RemainingMs(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::max<int64_t>(left, 0));
}

void SetSocketTimeout(int fd, int option, int ms) {
    timeval value{};
    // The time is split into seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
    value.tv_sec = ms / 1000;
    value.tv_usec = (ms % 1000) * 1000;
    if (value.tv_sec == 0 && value.tv_usec == 0) {
        value.tv_usec = 1000; // 0 would mean waiting for ever
    }
    setsockopt(fd, SOL_SOCKET, option, &value, sizeof(value));
}

// A time-out is kept apart from other failures because the probes give it a result code of its
// own.
enum class ConnectOutcome { Connected, Failed, TimedOut };

// Connects without blocking for longer than timeoutMs, then makes the socket blocking again.
// *errnoValue tells why a connection failed.
ConnectOutcome ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs, int* errnoValue) {
    // The flags are kept so that the socket can be put back as it was. The failure returns leave
    // it non-blocking, which is harmless because the callers then close it.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect. After EINTR the connection
        // also goes on in the background, so both are waited for with poll instead of calling
        // connect again.
        if (errno != EINPROGRESS && errno != EINTR) {
            *errnoValue = errno;
            r3aLog("ERROR: select error with getsockopt error %d", *errnoValue);
            return ConnectOutcome::Failed;
        }
        const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
        int ready = 0;
        for (;;) {
            pollfd writable = {fd, POLLOUT, 0};
            // The time left is worked out again on each turn, so signals that interrupt poll
            // cannot extend the wait beyond timeoutMs.
            ready = poll(&writable, 1, RemainingMs(deadline));
            if (ready >= 0 || errno != EINTR) {
                break;
            }
        }
        if (ready < 0) {
            *errnoValue = errno;
            r3aLog("ERROR: set timeout using select error with select retval %d", ready);
            return ConnectOutcome::Failed;
        }
        if (ready == 0) {
            *errnoValue = ETIMEDOUT;
            r3aLog("ERROR: set timeout using select timeout........select retval is 0");
            return ConnectOutcome::TimedOut;
        }
        int pending = 0;
        socklen_t length = sizeof(pending);
        // A refused connection also makes the socket ready, so readiness alone does not mean
        // connected. SO_ERROR holds the real outcome, 0 for success.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
            pending = errno;
        }
        if (pending != 0) {
            *errnoValue = pending;
            r3aLog("ERROR: select error with getsockopt error %d", pending);
            return ConnectOutcome::Failed;
        }
    }
    // The sends and receives that follow count on a blocking socket: their limits are socket
    // time-outs, which have no effect on a non-blocking one.
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ConnectOutcome::Connected;
}

// One send of all of bytes; true when every byte went.
bool SendOnce(int fd, const void* bytes, size_t size, int* errnoValue) {
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL makes a connection closed by the other end come back as EPIPE; without it
        // SIGPIPE would by default end the process.
        sent = send(fd, bytes, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A partial send is a failure and the remainder is not sent. It leaves no errno, so EAGAIN
    // stands in for it: 10 bytes gone out of 22 gives false with EAGAIN.
    if (sent == static_cast<ssize_t>(size)) {
        return true;
    }
    *errnoValue = sent < 0 ? errno : EAGAIN;
    return false;
}

// What a bounded receive ended with.
struct Received {
    // Stays valid beside a failure or a close: bytes that came before it are still counted.
    size_t bytes = 0;
    bool closed = false; // the other end closed the connection
    int errnoValue = 0;  // the failure, when it neither completed nor saw the close
};

// Receives into buffer until it is full (waitAll), or once (not waitAll), before the deadline.
Received ReceiveBefore(int fd, uint8_t* buffer, size_t size, bool waitAll, SteadyClock::time_point deadline) {
    Received result;
    while (result.bytes < size) {
        // The socket time-out is set anew for each receive from what is left, so a server that
        // sends in small pieces gets one deadline for the whole call, not a fresh one per piece.
        const int leftMs = RemainingMs(deadline);
        if (leftMs <= 0) {
            result.errnoValue = ETIMEDOUT;
            break;
        }
        SetSocketTimeout(fd, SO_RCVTIMEO, leftMs);
        // Even with MSG_WAITALL a receive can return early, for example at its time-out or on a
        // signal. The loop then asks for the remainder: with 8 of 21 bytes in, the next call wants
        // 13 at offset 8.
        const ssize_t n = recv(fd, buffer + result.bytes, size - result.bytes, waitAll ? MSG_WAITALL : 0);
        if (n > 0) {
            result.bytes += static_cast<size_t>(n);
            if (!waitAll) {
                break;
            }
        } else if (n == 0) {
            result.closed = true;
            break;
        } else if (errno != EINTR) {
            // A receive that runs into its socket time-out ends here with EAGAIN; ETIMEDOUT is
            // reported only when the deadline has passed before a receive starts.
            result.errnoValue = errno;
            break;
        }
    }
    return result;
}

SteadyClock::time_point DeadlineIn(int ms) {
    return SteadyClock::now() + std::chrono::milliseconds(ms);
}

// A URL as the HTTP probes take it: scheme "://" [user "@"] host [":" port] [path] ["?" query]
// ["#" fragment], all in printable ASCII.
struct SplitUrl {
    std::string host;
    std::optional<int64_t> port;
    std::string path;
    std::string query;
};

// Accepts bytes 0x21 to 0x7E. An empty text passes, so callers that need content check for it
// themselves.
bool IsRequestSafe(const std::string& text) {
    // Spaces, line ends and other control or non-ASCII bytes would break the request's framing.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
}

// Cuts a URL into the parts a request needs and drops user and fragment. With the authority
// "u@h:81" followed by "/a?b=1#c" the result is host "h", port 81, path "/a" and query "b=1". An
// empty host is not refused here; callers test for it.
std::optional<SplitUrl> Split(const std::string& url) {
    if (!IsRequestSafe(url)) {
        return std::nullopt;
    }
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return std::nullopt;
    }
    for (size_t i = 1; i < schemeEnd; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    SplitUrl split;
    size_t start = schemeEnd + 3;
    // With no "/", "?" or "#" the search gives npos, and the minimum turns that into the end of
    // the text.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", start), url.size());
    // The backward search starts at the end of the authority, so an "@" in the path or query is
    // not taken for the user part, and of several in the authority the last one counts.
    const size_t at = url.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= start) {
        start = at + 1;
    }
    const std::string authority = url.substr(start, authorityEnd - start);
    if (!authority.empty() && authority.front() == '[') {
        return std::nullopt; // IPv6 literals: the probes speak IPv4 only
    }
    const size_t colon = authority.find(':');
    split.host = authority.substr(0, colon);
    // A colon with nothing after it leaves the port unset, the same as no colon.
    if (colon != std::string::npos && colon + 1 < authority.size()) {
        const std::string digits = authority.substr(colon + 1);
        // Nine digits at most keep stoll from overflowing and throwing. The range is not checked
        // here: 70000 passes and is refused by the probe later.
        if (digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        split.port = std::stoll(digits);
    }
    const size_t fragment = std::min(url.find('#', authorityEnd), url.size());
    const size_t question = url.find('?', authorityEnd);
    // A "?" behind the "#" belongs to the fragment: "/a#x?y" gives path "/a" and no query.
    const size_t pathEnd = std::min(question, fragment);
    split.path = url.substr(authorityEnd, pathEnd - authorityEnd);
    if (question != std::string::npos && question < fragment) {
        split.query = url.substr(question + 1, fragment - question - 1);
    }
    return split;
}

// Port 80 is the HTTP default and is left out: "h" with 80 stays "h", with 8080 it becomes
// "h:8080".
std::string HostLine(const std::string& host, int64_t port) {
    return port == 80 ? host : host + ":" + std::to_string(port);
}

// Fills the connection and exchange fields of an HTTP probe's record (from tcpTime on) and its
// result code; t1 is when name resolution ended.
void HttpExchange(NSDomainMonitor& record, const sockaddr_in& address, const std::string& request, int64_t t1,
                  const UrlSpeedTracker::Timeouts& limits, AnaError* error) {
    ProbeSocket probe(IPPROTO_TCP);
    if (probe.fd() < 0) {
        Fail(error, errno, kNoSocket);
        record.setResultCode(UrlSpeedTracker::kResultNoSocket);
        return;
    }
    int errnoValue = 0;
    const ConnectOutcome connected = ConnectWithin(probe.fd(), address, limits.connectMs, &errnoValue);
    if (connected != ConnectOutcome::Connected) {
        Fail(error, errnoValue, kConnectFailed);
        record.setResultCode(connected == ConnectOutcome::TimedOut ? UrlSpeedTracker::kResultConnectTimeout
                                                                   : UrlSpeedTracker::kResultConnectFailed);
        return;
    }
    const int64_t t2 = NowMs();
    // Counted from the end of name resolution, so it includes creating the socket as well as
    // connecting.
    record.setTcpTime(t2 - t1);

    SetSocketTimeout(probe.fd(), SO_SNDTIMEO, limits.sendMs);
    if (!SendOnce(probe.fd(), request.data(), request.size(), &errnoValue)) {
        Fail(error, errnoValue, kHttpSendFailed);
        record.setResultCode(UrlSpeedTracker::kResultShortWrite);
        return;
    }
    int64_t netFlow = static_cast<int64_t>(request.size());
    record.setNetFlowUsed(ClampToInt32(netFlow));
    record.setUpFlow(ClampToInt32(netFlow));
    const int64_t t3 = NowMs();
    // A send that starts and ends within the same millisecond is recorded as 1, not 0.
    record.setReqSendTime(std::max<int64_t>(t3 - t2, 1));

    uint8_t buffer[kReadPiece] = {};
    // One byte is read by itself: its arrival ends the waiting time and starts the receiving time.
    const Received first = ReceiveBefore(probe.fd(), buffer, 1, true, DeadlineIn(limits.receiveMs));
    if (first.bytes != 1) {
        // A close carries no errno of its own, so ECONNRESET is reported for it.
        Fail(error, first.closed ? ECONNRESET : first.errnoValue, kWaitFailed);
        record.setResultCode(UrlSpeedTracker::kResultReadFailed);
        return;
    }
    netFlow += 1;
    record.setNetFlowUsed(ClampToInt32(netFlow));
    record.setDownFlow(1);
    const int64_t t4 = NowMs();
    record.setNetWaitTime(t4 - t3);

    // The rest is counted until the server closes, as the request asks; a server that keeps
    // sending or keeps the connection open is given one time-out for all of it.
    std::string head(1, static_cast<char>(buffer[0]));
    // Leaves out the first byte, which netFlow already holds. For a 60-byte request and a
    // 1000-byte answer, netFlow is 61 and count ends at 999, giving 1060 bytes used and 1000 down.
    int64_t count = 0;
    const SteadyClock::time_point deadline = DeadlineIn(limits.restMs);
    Received piece;
    // Ends at the first receive that brings nothing, be it a close, the deadline or an error;
    // piece then tells which.
    do {
        piece = ReceiveBefore(probe.fd(), buffer, sizeof(buffer), false, deadline);
        count += static_cast<int64_t>(piece.bytes);
        // Memory use does not grow with the answer: after the first byte at most 255 more are
        // kept, the others are only counted.
        if (head.size() < kStatusLineBytes) {
            head.append(reinterpret_cast<const char*>(buffer),
                        std::min(piece.bytes, kStatusLineBytes - head.size()));
        }
    } while (piece.bytes > 0);
    // The counts and the receive time are stored before the outcome is judged, so a failed read
    // still reports its traffic.
    record.setNetFlowUsed(ClampToInt32(netFlow + count));
    record.setDownFlow(ClampToInt32(count + 1));
    record.setRspRecvTime(NowMs() - t4);
    // Only a close by the server marks a complete answer. One that keeps the connection open fails
    // here, even if its whole page has arrived.
    if (!piece.closed) {
        Fail(error, piece.errnoValue, kReadFailed);
        record.setResultCode(UrlSpeedTracker::kResultReadFailed);
        return;
    }
    // The status number is not looked at, so a 404 or 500 answer counts as a successful probe. The
    // line end must lie within the bytes kept in head.
    if (head.compare(0, 5, "HTTP/") != 0 || head.find('\n') == std::string::npos) {
        Fail(error, EPROTO, kNoStatusLine);
        record.setResultCode(UrlSpeedTracker::kResultReadFailed);
        return;
    }
    record.setResultCode(UrlSpeedTracker::kResultOk);
}

UrlSpeedTracker::HttpRequestParts PartsOf(const SplitUrl& split) {
    UrlSpeedTracker::HttpRequestParts parts;
    parts.host = split.host;
    // Without a port in the URL 80 is used, whatever the scheme says.
    parts.port = split.port.value_or(80);
    // An empty path asks for the root, as HTTP wants it.
    parts.target = split.path.empty() ? "/" : split.path;
    if (!split.query.empty()) {
        parts.target += "?" + split.query;
    }
    parts.hostLine = HostLine(parts.host, parts.port);
    return parts;
}

bool Blank(const std::optional<std::string>& text) {
    return !text || text->empty();
}

} // namespace

UrlSpeedTracker& UrlSpeedTracker::sharedInstance() {
    // Initialization of a local static is thread-safe. The object is not deleted, so no destructor
    // can run at process exit while another thread is still probing.
    static UrlSpeedTracker* const instance = new UrlSpeedTracker();
    return *instance;
}

// Builds the bytes the echo server must send back unchanged. A command of 0 selects the default
// one.
std::vector<uint8_t> UrlSpeedTracker::echoRequest(uint32_t cmd) {
    if (cmd == 0) {
        cmd = kDefaultEchoCmd;
    }
    std::vector<uint8_t> request;
    request.reserve(kEchoRequestBytes);
    // Highest byte first, as is usual on the network: 22 is written as 0, 0, 0, 22.
    auto put32 = [&request](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            request.push_back(static_cast<uint8_t>(value >> shift));
        }
    };
    // Each text goes after a length byte that counts itself.
    auto putText = [&request](const char* text) {
        // "QEL" is written as the byte 4 and its three letters.
        const size_t length = std::strlen(text);
        request.push_back(static_cast<uint8_t>(length + 1));
        request.insert(request.end(), text, text + length);
    };
    // The first field is the length of the whole request, itself included. Three numbers take 12
    // bytes, "QEL" 4 and a five-character version 6, together 22. kEchoRequestBytes must equal
    // this sum, because the answer is read and compared at that size.
    put32(static_cast<uint32_t>(kEchoRequestBytes));
    put32(cmd);
    put32(0);
    putText(kEchoApp);
    putText(AnaModel::kSdkVersion);
    return request;
}

// Null comes back only for a missing source or address; every other outcome is a record with a
// result code. Without the echo protocol a successful connect is the whole test.
std::shared_ptr<NSIPMonitor> UrlSpeedTracker::testIPConnection(const std::shared_ptr<NSIPSource>& source,
                                                               AnaError* error) {
    if (!source || !source->ip()) {
        return nullptr;
    }
    const Timeouts limits = timeouts();
    const bool echo = source->protocolType() == NSIPSource::kProtocolEcho;
    auto record = std::make_shared<NSIPMonitor>();
    record->setDestIp(source->ip());
    record->setDestPort(source->port());
    record->setType(NSIPMonitor::kPersistType);
    record->setPriority(0);
    record->setProtocolType(source->protocolType());
    // Taken before the socket is made, so the connect time below includes creating it.
    const int64_t t0 = NowMs();

    sockaddr_in address{};
    if (!SocketAddress(*source->ip(), source->port(), &address)) {
        // Anything but a dotted address and a port that fits would probe somewhere else.
        Fail(error, EINVAL, kConnectFailed);
        record->setResultCode(kResultConnectFailed);
        return record;
    }
    // Protocol 0 lets the system choose, and for an IPv4 stream socket that is TCP too.
    ProbeSocket probe(echo ? IPPROTO_TCP : 0);
    if (probe.fd() < 0) {
        Fail(error, errno, kNoSocket);
        record->setResultCode(kResultNoSocket);
        return record;
    }
    int errnoValue = 0;
    const ConnectOutcome connected = ConnectWithin(probe.fd(), address, limits.connectMs, &errnoValue);
    if (connected != ConnectOutcome::Connected) {
        Fail(error, errnoValue, kConnectFailed);
        record->setResultCode(connected == ConnectOutcome::TimedOut ? kResultConnectTimeout
                                                                    : kResultConnectFailed);
        return record;
    }
    const int64_t t1 = NowMs();
    record->setConnectTime(t1 - t0);
    if (!echo) {
        record->setResultCode(kResultOk);
        return record;
    }

    const std::vector<uint8_t> request = echoRequest(source->cmd());
    // Entered before the send, so a record of a failed send also carries the full request size.
    record->setNetFlowUsed(static_cast<int32_t>(kEchoRequestBytes));
    record->setUpFlow(static_cast<int32_t>(kEchoRequestBytes));
    SetSocketTimeout(probe.fd(), SO_SNDTIMEO, limits.sendMs);
    if (!SendOnce(probe.fd(), request.data(), request.size(), &errnoValue)) {
        Fail(error, errnoValue, kEchoSendFailed);
        record->setResultCode(kResultShortWrite);
        return record;
    }
    const int64_t t2 = NowMs();
    record->setReqSendTime(t2 - t1);

    std::vector<uint8_t> response(kEchoRequestBytes);
    const Received first = ReceiveBefore(probe.fd(), response.data(), 1, true, DeadlineIn(limits.receiveMs));
    const int64_t t3 = NowMs();
    // Stored before the check, so a failed wait still shows how long it lasted.
    record->setRspWaitTime(t3 - t2);
    if (first.bytes != 1) {
        Fail(error, first.closed ? ECONNRESET : first.errnoValue, kWaitFailed);
        record->setResultCode(kResultReadFailed);
        return record;
    }
    record->setNetFlowUsed(static_cast<int32_t>(kEchoRequestBytes) + 1);
    record->setDownFlow(1);

    // The rest may come in pieces; only its end within the time-out counts.
    const Received rest = ReceiveBefore(probe.fd(), response.data() + 1, kEchoRequestBytes - 1, true,
                                        DeadlineIn(limits.restMs));
    // The first byte plus what followed, also when the rest is incomplete: with a 22-byte request
    // and 9 more bytes, received is 10 and the flow used 32.
    const int32_t received = static_cast<int32_t>(1 + rest.bytes);
    record->setNetFlowUsed(static_cast<int32_t>(kEchoRequestBytes) + received);
    record->setDownFlow(received);
    if (rest.bytes != kEchoRequestBytes - 1) {
        // Cut to what really arrived; otherwise the buffer's zero filling would look like received
        // data in the error info.
        response.resize(1 + rest.bytes);
        Fail(error, rest.closed ? ECONNRESET : rest.errnoValue, kReadFailed);
        record->setResultCode(kResultReadFailed);
        record->setErrorInfo(std::move(response));
        return record;
    }
    record->setRspReadTime(NowMs() - t3);
    // The answer has the request's full length here, so this compares every byte, the length field
    // and command included.
    if (response != request) {
        Fail(error, EPROTO, kMismatch);
        record->setResultCode(kResultMismatch);
        record->setErrorInfo(std::move(response));
        return record;
    }
    record->setResultCode(kResultOk);
    return record;
}

// Null is returned only for a missing or empty URL. A URL that cannot be split, has no host or
// does not resolve fills the error, and no result code is set for it here.
std::shared_ptr<NSDomainMonitor>
UrlSpeedTracker::testDomainConnection(const std::shared_ptr<NSDomainSource>& source, AnaError* error) {
    if (!source || Blank(source->url())) {
        return nullptr;
    }
    const Timeouts limits = timeouts();
    const std::string& url = *source->url();
    auto record = std::make_shared<NSDomainMonitor>();
    record->setType(NSDomainMonitor::kPersistType);
    record->setPriority(0);
    record->setDestDomain(url);
    record->setProtocolType(source->protocolType());

    const std::optional<SplitUrl> split = Split(url);
    if (!split) {
        Fail(error, EINVAL, kUrlUnparsable);
        return record;
    }
    if (split->host.empty()) {
        Fail(error, EINVAL, kUrlPathError);
        return record;
    }
    const UrlSpeedTracker::HttpRequestParts parts = PartsOf(*split);
    sockaddr_in address{};
    // Tested before the lookup, so a bad port costs no name resolution.
    if (parts.port < 1 || parts.port > 65535) {
        // The low 16 bits of such a port would probe another one.
        Fail(error, EINVAL, kConnectFailed);
        record->setResultCode(kResultConnectFailed);
        return record;
    }
    // Started after the checks, so the recorded name time covers the lookup and the conversion of
    // its address.
    const int64_t t0 = NowMs();
    const std::optional<std::string> resolved = AnaNetworkUtil::ipForHost(url);
    // SocketAddress also fills address for the exchange below, and it refuses a resolved text that
    // is not IPv4.
    if (!resolved || !SocketAddress(*resolved, parts.port, &address)) {
        Fail(error, EHOSTUNREACH, kNoAddress);
        return record;
    }
    const int64_t t1 = NowMs();
    record->setDnsTime(t1 - t0);
    record->setTargetIp(resolved);
    HttpExchange(*record, address, httpRequest(parts.target, parts.hostLine), t1, limits, error);
    return record;
}

// Asks one given server for a page under another name: the connection goes to the source's own
// address, while the name is looked up only to time it and to record what it resolves to.
std::shared_ptr<NSHostMonitor>
UrlSpeedTracker::testHostConnection(const std::shared_ptr<NSHostSource>& source, AnaError* error) {
    if (!source || Blank(source->host()) || Blank(source->url()) || Blank(source->ip())) {
        return nullptr;
    }
    const Timeouts limits = timeouts();
    auto record = std::make_shared<NSHostMonitor>();
    record->setType(NSHostMonitor::kPersistType);
    record->setPriority(0);
    record->setDestDomain(source->host());
    record->setDestUrl(source->url());
    record->setDestPort(source->port());
    record->setHostIp(source->ip());

    // The host text must itself be a URL with a scheme, since Split refuses a bare name. Only its
    // host part is used; a port in it is ignored in favour of the source's port.
    const std::optional<SplitUrl> named = Split(*source->host());
    if (!named || named->host.empty()) {
        Fail(error, EINVAL, kHostUnparsable);
        return record;
    }
    // This text goes into the request line as it stands, without being split, so a space or line
    // end in it would break the request.
    if (!IsRequestSafe(*source->url())) {
        Fail(error, EINVAL, kUrlPathError);
        return record;
    }
    sockaddr_in address{};
    if (!SocketAddress(*source->ip(), source->port(), &address)) {
        // The address is connected to as given; anything but a dotted address and a port that
        // fits would probe somewhere else.
        Fail(error, EINVAL, kConnectFailed);
        record->setResultCode(kResultConnectFailed);
        return record;
    }
    const int64_t t0 = NowMs();
    const std::optional<std::string> resolved = AnaNetworkUtil::ipForHost(*source->host());
    // A failed lookup ends the probe even though the connection itself would not need the resolved
    // address.
    if (!resolved) {
        Fail(error, EHOSTUNREACH, kNoAddress);
        return record;
    }
    record->setTargetIp(resolved);
    const int64_t t1 = NowMs();
    record->setDnsTime(t1 - t0);
    // The connection uses the given address, but the Host header carries the name, so a server
    // that holds several sites can pick the right one.
    HttpExchange(*record, address, httpRequest(*source->url(), HostLine(named->host, source->port())), t1,
                 limits, error);
    return record;
}

// Gives the request parts without any network access. The port is returned as written and may lie
// outside 1 to 65535.
std::optional<UrlSpeedTracker::HttpRequestParts> UrlSpeedTracker::httpRequestParts(const std::string& url) {
    const std::optional<SplitUrl> split = Split(url);
    if (!split || split->host.empty()) {
        return std::nullopt;
    }
    return PartsOf(*split);
}

// "Connection: close" is what lets HttpExchange find the end of the answer, as it reads until the
// server closes. Neither text is checked here, so callers must pass them free of spaces and line
// ends.
std::string UrlSpeedTracker::httpRequest(const std::string& target, const std::string& hostLine) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + hostLine + "\r\nConnection: close\r\n\r\n";
}

void UrlSpeedTracker::setTimeouts(const Timeouts& timeouts) {
    // At least 1 ms each: a receive limit of 0 would count as expired before the first read.
    mConnectMs = std::max(timeouts.connectMs, 1);
    mSendMs = std::max(timeouts.sendMs, 1);
    mReceiveMs = std::max(timeouts.receiveMs, 1);
    mRestMs = std::max(timeouts.restMs, 1);
}

UrlSpeedTracker::Timeouts UrlSpeedTracker::timeouts() const {
    // A probe works on this copy from start to end, so a later setTimeouts affects only probes
    // that start after it. The four values are loaded one by one, not as a set.
    return Timeouts{mConnectMs.load(), mSendMs.load(), mReceiveMs.load(), mRestMs.load()};
}
