#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnaError.h"

class NSIPSource;
class NSDomainSource;
class NSHostSource;
class NSIPMonitor;
class NSDomainMonitor;
class NSHostMonitor;

/// What the speed runner needs of a prober: one blocking probe per target kind, each answering a
/// new result record (null only when the target lacks the data to start) and filling error, when
/// given, on a failure. Runner tests put a prober of their own in its place.
class AnalyticsNetSpeedTest {
public:
    virtual ~AnalyticsNetSpeedTest() = default;

    virtual std::shared_ptr<NSIPMonitor> testIPConnection(const std::shared_ptr<NSIPSource>& source,
                                                          AnaError* error) = 0;
    virtual std::shared_ptr<NSDomainMonitor>
    testDomainConnection(const std::shared_ptr<NSDomainSource>& source, AnaError* error) = 0;
    virtual std::shared_ptr<NSHostMonitor> testHostConnection(const std::shared_ptr<NSHostSource>& source,
                                                              AnaError* error) = 0;
};

/// The speed module's network probes on plain sockets: a TCP connect toward an IP target with an
/// optional 22-byte echo exchange, and an HTTP/1.1 GET toward a domain target (a URL) or a host
/// target (a named host reached at a given address). Probes keep their state on their own stack,
/// so any number may run at once on different threads. Durations are whole milliseconds on the
/// analytics clock (AnaWallClock); the waits for the network are bounded by the time-outs below.
///
/// Result codes (resultCode of every result record; it keeps -1, the initial value, when an HTTP
/// probe cannot read its URL or resolve its host):
///   0       connected (IP), the echo matched (IP, protocol 1), or a status line arrived and the
///           server closed the connection (HTTP)
///   -10001  the socket could not be created
///   -10002  the connection failed or was refused, or the target's address or port is unusable
///   -10003  the request could not be sent whole
///   -10004  the connection was not established within the connect time-out
///   -10005  no answer, an answer cut short, or a read failure
///   -10006  the echo differs from the request (IP, protocol 1)
/// The error's code is the system error number of the failing call; failures that are no system
/// call's give ETIMEDOUT (a time-out), ECONNRESET (the peer closed too early), EPROTO (an answer of
/// the wrong shape) or EINVAL (an unusable target).
class UrlSpeedTracker : public AnalyticsNetSpeedTest {
public:
    /// How long a probe waits for the network, in milliseconds.
    struct Timeouts {
        int32_t connectMs = 30000;
        /// Each send.
        int32_t sendMs = 40000;
        /// Each receive, the wait for an answer's first byte included.
        int32_t receiveMs = 40000;
        /// The rest of an answer after its first byte, as a whole: the echo's other bytes, or an
        /// HTTP answer up to the server's close.
        int32_t restMs = 40000;
    };

    /// The process's tracker, made on first use and never released.
    static UrlSpeedTracker& sharedInstance();

    /// Connects to the target's ip and port; with protocol type 1 then sends the 22-byte echo
    /// request and expects it back unchanged. Null when the target or its ip is missing.
    std::shared_ptr<NSIPMonitor> testIPConnection(const std::shared_ptr<NSIPSource>& source,
                                                  AnaError* error) override;
    /// Resolves the URL's host, connects to it (the URL's port, else 80), sends a GET of the
    /// URL's path and query and reads the answer until the server closes. Null when the target or
    /// its url is missing or empty.
    std::shared_ptr<NSDomainMonitor> testDomainConnection(const std::shared_ptr<NSDomainSource>& source,
                                                          AnaError* error) override;
    /// Resolves the host of the target's host URL (recorded only), connects to the target's ip and
    /// port and sends a GET of its url with the named host in the Host line. Null when the target
    /// or its host, url or ip is missing or empty.
    std::shared_ptr<NSHostMonitor> testHostConnection(const std::shared_ptr<NSHostSource>& source,
                                                      AnaError* error) override;

    /// What an HTTP probe makes of a URL: the host it names, the port (80 unless given), the
    /// request target (the path, "/" when it is empty, then "?" and the query; no fragment) and the
    /// Host line's value (with ":port" unless the port is 80). Null for a URL the probes refuse:
    /// no scheme or host, a port that is not a number, an IPv6 literal, or any byte that is a
    /// space, a control or not ASCII (it would break the request's framing).
    struct HttpRequestParts {
        std::string host;
        int64_t port = 80;
        std::string target;
        std::string hostLine;
    };
    static std::optional<HttpRequestParts> httpRequestParts(const std::string& url);
    /// The GET request the HTTP probes send.
    static std::string httpRequest(const std::string& target, const std::string& hostLine);

    /// The time-outs the next probes take (tests shorten them). Values below 1 ms count as 1 ms.
    void setTimeouts(const Timeouts& timeouts);
    Timeouts timeouts() const;

    /// The echo request for a target's command (20121115 when it is 0): big-endian length 22, the
    /// command, 0, then "QEL" and the SDK version, each after its one-byte length.
    static std::vector<uint8_t> echoRequest(uint32_t cmd);
    static constexpr size_t kEchoRequestBytes = 22;
    static constexpr uint32_t kDefaultEchoCmd = 20121115;

    static constexpr int32_t kResultOk = 0;
    static constexpr int32_t kResultNoSocket = -10001;
    static constexpr int32_t kResultConnectFailed = -10002;
    static constexpr int32_t kResultShortWrite = -10003;
    static constexpr int32_t kResultConnectTimeout = -10004;
    static constexpr int32_t kResultReadFailed = -10005;
    static constexpr int32_t kResultMismatch = -10006;

private:
    UrlSpeedTracker() = default;

    std::atomic<int32_t> mConnectMs{Timeouts().connectMs};
    std::atomic<int32_t> mSendMs{Timeouts().sendMs};
    std::atomic<int32_t> mReceiveMs{Timeouts().receiveMs};
    std::atomic<int32_t> mRestMs{Timeouts().restMs};
};
