#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsPeerTestBytes.h"
#include "HttpTestPeer.h"
#include "NSDomainMonitor.h"
#include "NSDomainSource.h"
#include "NSHostMonitor.h"
#include "NSHostSource.h"
#include "NSIPMonitor.h"
#include "NSIPSource.h"
#include "PeerLoopback.h"
#include "SpeedProbePeers.h"
#include "TestSupport.h"
#include "UrlSpeedTracker.h"

namespace UrlSpeedTrackerTestCases {

using testpeers::AnalyticsPeerTestBytes;
using testpeers::SpeedEchoPeer;
using testpeers::SpeedHttpPeer;

// The echo request written out from its layout: length 22, command 20121115, 0, then "QEL" and
// "1.6.1" each after a length byte that counts itself.
const char* const kEchoRequestHex = "00 00 00 16 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31";

constexpr const char* kConnectFailed = "error connect to address in testConnectionSpeed";
constexpr const char* kWaitFailed = "read tcp wait response fail in testConnectionSpeed";
constexpr const char* kReadFailed = "read tcp read response fail in testConnectionSpeed";

std::vector<uint8_t> Bytes(const std::string& hex) {
    const std::string bytes = AnalyticsPeerTestBytes(hex);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

std::shared_ptr<NSIPSource> IpTarget(const std::string& ip, int64_t port, int32_t protocolType) {
    auto target = std::make_shared<NSIPSource>();
    target->setIp(ip);
    target->setPort(port);
    target->setProtocolType(protocolType);
    return target;
}

std::shared_ptr<NSDomainSource> DomainTarget(const std::string& url) {
    auto target = std::make_shared<NSDomainSource>();
    target->setUrl(url);
    target->setProtocolType(1);
    return target;
}

std::shared_ptr<NSHostSource> HostTarget(const std::string& host, const std::string& ip, int64_t port,
                                         const std::string& url) {
    auto target = std::make_shared<NSHostSource>();
    target->setHost(host);
    target->setIp(ip);
    target->setPort(port);
    target->setUrl(url);
    return target;
}

std::string LocalUrl(int64_t port, const std::string& rest) {
    return "http://127.0.0.1:" + std::to_string(port) + rest;
}

// Where a table case sends its probe: to its peer, to a port that refuses connections, or to a
// port that never answers a handshake.
enum class Peer { Serving, Closed, BlackHole };

class CasePort {
public:
    CasePort(Peer kind, testpeers::SpeedPeerServer& peer) {
        switch (kind) {
            case Peer::Serving:
                mReady = peer.Start();
                mPort = peer.Port();
                break;
            case Peer::Closed:
                mPort = mClosed.Port();
                mReady = mPort != 0;
                break;
            case Peer::BlackHole:
                mPort = mHole.Port();
                mReady = mPort != 0;
                break;
        }
    }
    bool Ready() const { return mReady; }
    uint16_t Port() const { return mPort; }

private:
    testpeers::ClosedLoopbackPort mClosed;
    testpeers::BlackHoleLoopbackPort mHole;
    bool mReady = false;
    uint16_t mPort = 0;
};

// The probes run on a clock that stands still, so every duration measured is 0 and every one not
// measured stays -1. Their time-outs are waits of real time on the socket: a probe the peer ends
// (an answer, a close) waits as long as the peer may take on the busiest machine; only what
// nothing but a time-out can end runs with short ones.
constexpr int32_t kPatientMs = static_cast<int32_t>(testsupport::kHangGuardMs);
const UrlSpeedTracker::Timeouts kPatient{kPatientMs, kPatientMs, kPatientMs, kPatientMs};
// Nothing ever comes: a silent peer, a handshake nobody answers.
const UrlSpeedTracker::Timeouts kNothingComes{300, 2000, 300, 300};
// The answer's first byte comes, however late, then the rest never ends (the server neither
// closes nor stops dribbling): only the bound on the rest can end the probe.
const UrlSpeedTracker::Timeouts kAnswerThenNothing{kPatientMs, kPatientMs, kPatientMs, 1000};

class UrlSpeedTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { tracker().setTimeouts(kPatient); }
    void TearDown() override { tracker().setTimeouts(UrlSpeedTracker::Timeouts()); }

    static UrlSpeedTracker& tracker() { return UrlSpeedTracker::sharedInstance(); }

    testsupport::VirtualClock mClock;
};

TEST(UrlSpeedTrackerEchoTest, EchoRequestMatchesItsLayout) {
    EXPECT_EQ(UrlSpeedTracker::echoRequest(0), Bytes(kEchoRequestHex));
    EXPECT_EQ(UrlSpeedTracker::echoRequest(0x0A0B0C0D),
              Bytes("00 00 00 16 0A 0B 0C 0D 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31"));
}

TEST(UrlSpeedTrackerSettingsTest, TimeoutsDefaultToTheClientsValuesAndStayPositive) {
    UrlSpeedTracker& tracker = UrlSpeedTracker::sharedInstance();
    const UrlSpeedTracker::Timeouts defaults = tracker.timeouts();
    EXPECT_EQ(defaults.connectMs, 30000);
    EXPECT_EQ(defaults.sendMs, 40000);
    EXPECT_EQ(defaults.receiveMs, 40000);
    EXPECT_EQ(defaults.restMs, 40000);
    tracker.setTimeouts({0, -5, 250, 0});
    EXPECT_EQ(tracker.timeouts().connectMs, 1);
    EXPECT_EQ(tracker.timeouts().sendMs, 1);
    EXPECT_EQ(tracker.timeouts().receiveMs, 250);
    EXPECT_EQ(tracker.timeouts().restMs, 1);
    tracker.setTimeouts(UrlSpeedTracker::Timeouts());
}

TEST(UrlSpeedTrackerUrlTest, UrlsBecomeRequestTargetsAndHostLines) {
    const struct {
        const char* url;
        const char* host;
        int64_t port;
        const char* target;
        const char* hostLine;
    } cases[] = {
        {"http://example.com", "example.com", 80, "/", "example.com"},
        {"http://example.com:8080/a/b?c=d&e=f#frag", "example.com", 8080, "/a/b?c=d&e=f", "example.com:8080"},
        {"http://example.com:80/x", "example.com", 80, "/x", "example.com"},
        {"http://example.com:/x", "example.com", 80, "/x", "example.com"},
        {"http://example.com?q=1", "example.com", 80, "/?q=1", "example.com"},
        {"http://example.com/p?", "example.com", 80, "/p", "example.com"},
        {"http://user:pw@example.com/x", "example.com", 80, "/x", "example.com"},
        {"http://10.0.0.1:70000/", "10.0.0.1", 70000, "/", "10.0.0.1:70000"},
    };
    for (const auto& c : cases) {
        const auto parts = UrlSpeedTracker::httpRequestParts(c.url);
        ASSERT_TRUE(parts.has_value()) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->target, c.target) << c.url;
        EXPECT_EQ(parts->hostLine, c.hostLine) << c.url;
    }
    for (const char* refused : {"example.com/x", "://example.com/", "1http://example.com/", "http:///x",
                                "http://[::1]/", "http://example.com:8a/", "http://example.com:1234567890/",
                                "http://example.com/a b", "http://example.com/a\r\nX-Injected: 1",
                                "http://example.com/\x7f", "http://example.com/\xc3\xa9"}) {
        EXPECT_FALSE(UrlSpeedTracker::httpRequestParts(refused).has_value()) << refused;
    }
    EXPECT_EQ(UrlSpeedTracker::httpRequest("/a?b", "h:81"),
              "GET /a?b HTTP/1.1\r\nHost: h:81\r\nConnection: close\r\n\r\n");
}

TEST_F(UrlSpeedTrackerTest, IpProbesAgainstThePeers) {
    const int64_t kNo = -1; // a duration not measured
    const struct {
        const char* name;
        Peer peer;
        SpeedEchoPeer::Mode mode;
        size_t cutBytes;
        int32_t protocolType;
        int32_t code;
        int32_t netFlow, up, down;
        int64_t connectTime, reqSendTime, rspWaitTime, rspReadTime;
        const char* errorInfoHex; // null: none
        const char* description;  // null: the error is left alone
    } cases[] = {
        {"connection only", Peer::Serving, SpeedEchoPeer::Mode::Exact, 1, 0, 0, 0, 0, 0, 0, kNo, kNo, kNo,
         nullptr, nullptr},
        {"closed port", Peer::Closed, SpeedEchoPeer::Mode::Exact, 1, 1, -10002, 0, 0, 0, kNo, kNo, kNo, kNo,
         nullptr, kConnectFailed},
        {"unanswered handshake", Peer::BlackHole, SpeedEchoPeer::Mode::Exact, 1, 1, -10004, 0, 0, 0, kNo, kNo,
         kNo, kNo, nullptr, kConnectFailed},
        {"echo", Peer::Serving, SpeedEchoPeer::Mode::Exact, 1, 1, 0, 44, 22, 22, 0, 0, 0, 0, nullptr,
         nullptr},
        {"echo split 1 + 10 + 11", Peer::Serving, SpeedEchoPeer::Mode::Split, 1, 1, 0, 44, 22, 22, 0, 0, 0, 0,
         nullptr, nullptr},
        {"one byte altered", Peer::Serving, SpeedEchoPeer::Mode::AlterOneByte, 1, 1, -10006, 44, 22, 22, 0, 0,
         0, 0, "00 00 00 16 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 30",
         "rsp data not match in testConnectionSpeed"},
        {"first byte then close", Peer::Serving, SpeedEchoPeer::Mode::CutShort, 1, 1, -10005, 23, 22, 1, 0, 0,
         0, kNo, "00", kReadFailed},
        {"twelve bytes then close", Peer::Serving, SpeedEchoPeer::Mode::CutShort, 12, 1, -10005, 34, 22, 12,
         0, 0, 0, kNo, "00 00 00 16 01 33 06 1B 00 00 00 00", kReadFailed},
        {"no answer", Peer::Serving, SpeedEchoPeer::Mode::Silent, 1, 1, -10005, 22, 22, 0, 0, 0, 0, kNo,
         nullptr, kWaitFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedEchoPeer echo(c.mode);
        echo.SetCutBytes(c.cutBytes);
        tracker().setTimeouts(
            c.mode == SpeedEchoPeer::Mode::Silent || c.peer == Peer::BlackHole ? kNothingComes : kPatient);
        const CasePort target(c.peer, echo);
        ASSERT_TRUE(target.Ready());
        const uint16_t port = target.Port();
        AnaError error;
        const auto result = tracker().testIPConnection(IpTarget("127.0.0.1", port, c.protocolType), &error);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultCode(), c.code);
        EXPECT_EQ(result->type(), 0);
        EXPECT_EQ(result->priority(), 0);
        EXPECT_EQ(result->destIp(), "127.0.0.1");
        EXPECT_EQ(result->destPort(), port);
        EXPECT_EQ(result->protocolType(), c.protocolType);
        EXPECT_EQ(result->netFlowUsed(), c.netFlow);
        EXPECT_EQ(result->upFlow(), c.up);
        EXPECT_EQ(result->downFlow(), c.down);
        EXPECT_EQ(result->connectTime(), c.connectTime);
        EXPECT_EQ(result->reqSendTime(), c.reqSendTime);
        EXPECT_EQ(result->rspWaitTime(), c.rspWaitTime);
        EXPECT_EQ(result->rspReadTime(), c.rspReadTime);
        EXPECT_EQ(Text(result->errorInfo()),
                  c.errorInfoHex ? AnalyticsPeerTestBytes(c.errorInfoHex) : "(none)");
        EXPECT_EQ(error.description, c.description ? c.description : "");
        EXPECT_EQ(error.domain, c.description ? "AnalyticsErrorDomain" : "");
        if (c.peer == Peer::Serving && c.protocolType == 1) {
            // A probe a time-out ended may be over before the peer's thread has recorded it.
            ASSERT_TRUE(echo.WaitForRequests(1, kPatientMs));
            ASSERT_EQ(echo.Requests().size(), 1u);
            EXPECT_EQ(echo.Requests()[0], AnalyticsPeerTestBytes(kEchoRequestHex));
        }
    }
}

TEST_F(UrlSpeedTrackerTest, IpTargetsThatCannotBeProbedAsGivenNeverReachThePeer) {
    SpeedEchoPeer echo;
    ASSERT_TRUE(echo.Start());
    const struct {
        const char* name;
        std::string ip;
        int64_t port;
    } cases[] = {
        // The low 16 bits of these ports name the peer's port.
        {"port above 65535", "127.0.0.1", 65536 + int64_t{echo.Port()}},
        {"negative port", "127.0.0.1", int64_t{echo.Port()} - 65536},
        {"port 0", "127.0.0.1", 0},
        {"not an address", "local host", echo.Port()},
        {"empty address", "", echo.Port()},
    };
    for (const auto& c : cases) {
        AnaError error;
        const auto result = tracker().testIPConnection(IpTarget(c.ip, c.port, 1), &error);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->resultCode(), -10002) << c.name;
        EXPECT_EQ(result->connectTime(), -1) << c.name;
        EXPECT_EQ(error.description, kConnectFailed) << c.name;
        EXPECT_EQ(error.code, EINVAL) << c.name;
    }
    EXPECT_EQ(echo.Connections(), 0);
}

TEST_F(UrlSpeedTrackerTest, ProbesWithoutTheirTargetDataGiveNothingAndLeaveTheErrorAlone) {
    AnaError error;
    error.description = "untouched";
    EXPECT_FALSE(tracker().testIPConnection(nullptr, &error));
    EXPECT_FALSE(tracker().testIPConnection(std::make_shared<NSIPSource>(), &error));
    EXPECT_FALSE(tracker().testDomainConnection(nullptr, &error));
    EXPECT_FALSE(tracker().testDomainConnection(std::make_shared<NSDomainSource>(), &error));
    EXPECT_FALSE(tracker().testDomainConnection(DomainTarget(""), &error));
    EXPECT_FALSE(tracker().testHostConnection(nullptr, &error));
    EXPECT_FALSE(tracker().testHostConnection(HostTarget("", "127.0.0.1", 80, "/"), &error));
    EXPECT_FALSE(tracker().testHostConnection(HostTarget("http://h", "", 80, "/"), &error));
    EXPECT_FALSE(tracker().testHostConnection(HostTarget("http://h", "127.0.0.1", 80, ""), &error));
    auto noUrl = std::make_shared<NSHostSource>();
    noUrl->setHost(std::string("http://h"));
    noUrl->setIp(std::string("127.0.0.1"));
    EXPECT_FALSE(tracker().testHostConnection(noUrl, &error));
    EXPECT_EQ(error.description, "untouched");
}

TEST_F(UrlSpeedTrackerTest, DomainProbeSendsPathAndQueryToTheExplicitPort) {
    SpeedHttpPeer http;
    // One status line byte first, then 1000 bytes more.
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const std::string answer = head + std::string(1001 - head.size(), 'x');
    ASSERT_EQ(answer.size(), 1001u);
    http.SetAnswer(answer);
    ASSERT_TRUE(http.Start());
    const std::string url = LocalUrl(http.Port(), "/speed/probe?size=1000&k=v#part");
    AnaError error;
    const auto result = tracker().testDomainConnection(DomainTarget(url), &error);
    ASSERT_TRUE(result);
    const std::string request =
        "GET /speed/probe?size=1000&k=v HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(http.Port()) +
        "\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0], request);
    EXPECT_EQ(result->resultCode(), 0);
    EXPECT_EQ(error.description, "");
    EXPECT_EQ(result->type(), 1);
    EXPECT_EQ(result->destDomain(), url);
    EXPECT_EQ(result->protocolType(), 1);
    EXPECT_EQ(result->targetIp(), "127.0.0.1");
    EXPECT_EQ(result->upFlow(), static_cast<int32_t>(request.size()));
    EXPECT_EQ(result->downFlow(), 1001);
    EXPECT_EQ(result->netFlowUsed(), static_cast<int32_t>(request.size()) + 1001);
    EXPECT_EQ(result->dnsTime(), 0);
    EXPECT_EQ(result->tcpTime(), 0);
    EXPECT_EQ(result->reqSendTime(), 1); // written in under 1 ms
    EXPECT_EQ(result->netWaitTime(), 0);
    EXPECT_EQ(result->rspRecvTime(), 0);
}

TEST_F(UrlSpeedTrackerTest, HttpProbeOutcomesAgainstThePeers) {
    const std::string answer = SpeedHttpPeer::OkAnswer(std::string(100, 'y'));
    const int32_t answerBytes = static_cast<int32_t>(answer.size());
    const struct {
        const char* name;
        Peer peer;
        SpeedHttpPeer::Mode mode;
        std::string answer;
        int32_t code;
        int32_t down;
        bool sent;
        const char* description;
    } cases[] = {
        {"answer and close", Peer::Serving, SpeedHttpPeer::Mode::AnswerAndClose, answer, 0, answerBytes, true,
         ""},
        {"a 404 is still an answer", Peer::Serving, SpeedHttpPeer::Mode::AnswerAndClose,
         "HTTP/1.1 404 Not Found\r\n\r\n", 0, 26, true, ""},
        {"silent server", Peer::Serving, SpeedHttpPeer::Mode::Silent, answer, -10005, 0, true, kWaitFailed},
        {"answer without close", Peer::Serving, SpeedHttpPeer::Mode::AnswerAndHold, answer, -10005,
         answerBytes, true, kReadFailed},
        // One byte every 20 ms for more than a receive time-out: bounded as a whole.
        {"answer dribbled past the time-out", Peer::Serving, SpeedHttpPeer::Mode::Dribble,
         "HTTP/1.1 200 OK\r\n\r\n" + std::string(400, 'z'), -10005, -1, true, kReadFailed},
        {"no status line", Peer::Serving, SpeedHttpPeer::Mode::AnswerAndClose, "hello\r\n", -10005, 7, true,
         "no http status line in testConnectionSpeed"},
        {"closed port", Peer::Closed, SpeedHttpPeer::Mode::Silent, "", -10002, 0, false, kConnectFailed},
        {"unanswered handshake", Peer::BlackHole, SpeedHttpPeer::Mode::Silent, "", -10004, 0, false,
         kConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedHttpPeer http(c.mode);
        http.SetAnswer(c.answer);
        tracker().setTimeouts(
            c.mode == SpeedHttpPeer::Mode::Silent || c.peer == Peer::BlackHole ? kNothingComes
            : c.mode == SpeedHttpPeer::Mode::AnswerAndHold || c.mode == SpeedHttpPeer::Mode::Dribble
                ? kAnswerThenNothing
                : kPatient);
        const CasePort target(c.peer, http);
        ASSERT_TRUE(target.Ready());
        const uint16_t port = target.Port();
        // The domain and the host probe share the exchange; each is run once per case.
        AnaError domainError;
        const auto domain = tracker().testDomainConnection(DomainTarget(LocalUrl(port, "/p")), &domainError);
        AnaError hostError;
        const auto host =
            tracker().testHostConnection(HostTarget("http://127.0.0.1", "127.0.0.1", port, "/p"), &hostError);
        ASSERT_TRUE(domain);
        ASSERT_TRUE(host);
        for (const NSDomainMonitor* result : {static_cast<const NSDomainMonitor*>(domain.get()),
                                              static_cast<const NSDomainMonitor*>(host.get())}) {
            EXPECT_EQ(result->resultCode(), c.code);
            if (c.down >= 0) {
                EXPECT_EQ(result->downFlow(), c.down);
            } else {
                EXPECT_GT(result->downFlow(), 0);
                EXPECT_LT(result->downFlow(), static_cast<int32_t>(c.answer.size()));
            }
            EXPECT_EQ(result->upFlow() > 0, c.sent);
            EXPECT_EQ(result->netFlowUsed(), result->upFlow() + result->downFlow());
            EXPECT_EQ(result->tcpTime(), c.sent ? 0 : -1);
        }
        EXPECT_EQ(domainError.description, c.description);
        EXPECT_EQ(hostError.description, c.description);
        if (c.peer == Peer::Serving) {
            // A probe a time-out ended may be over before the peer's thread has recorded it.
            EXPECT_TRUE(http.WaitForRequests(2, kPatientMs));
            EXPECT_EQ(http.Requests().size(), 2u);
        }
    }
}

TEST_F(UrlSpeedTrackerTest, DomainUrlsThatCannotBeProbedNeverReachThePeer) {
    SpeedHttpPeer http;
    ASSERT_TRUE(http.Start());
    const int64_t port = http.Port();
    const struct {
        std::string url;
        int32_t code;
        const char* description;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(port) + "/p", -1, "can not parse url in testConnectionSpeed"},
        {LocalUrl(port, "/a b"), -1, "can not parse url in testConnectionSpeed"},
        {LocalUrl(port, "/a\r\nX-Injected: 1"), -1, "can not parse url in testConnectionSpeed"},
        {"http:///p", -1, "url path error in testConnectionSpeed"},
        {LocalUrl(65536 + port, "/p"), -10002, kConnectFailed},
        {LocalUrl(0, "/p"), -10002, kConnectFailed},
    };
    for (const auto& c : cases) {
        AnaError error;
        const auto result = tracker().testDomainConnection(DomainTarget(c.url), &error);
        ASSERT_TRUE(result) << c.url;
        EXPECT_EQ(result->resultCode(), c.code) << c.url;
        EXPECT_EQ(error.description, c.description) << c.url;
        EXPECT_EQ(result->destDomain(), c.url);
        EXPECT_EQ(result->tcpTime(), -1) << c.url;
    }
    EXPECT_EQ(http.Connections(), 0);
}

TEST_F(UrlSpeedTrackerTest, HostProbeConnectsToItsAddressAndNamesItsHost) {
    SpeedHttpPeer http;
    ASSERT_TRUE(http.Start());
    // The named host resolves to another loopback address than the one connected to.
    const auto target = HostTarget("http://127.0.0.2/ignored", "127.0.0.1", http.Port(), "/h/x?y=%20z");
    AnaError error;
    const auto result = tracker().testHostConnection(target, &error);
    ASSERT_TRUE(result);
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0], "GET /h/x?y=%20z HTTP/1.1\r\nHost: 127.0.0.2:" +
                                      std::to_string(http.Port()) + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(result->resultCode(), 0);
    EXPECT_EQ(error.description, "");
    EXPECT_EQ(result->type(), 5);
    EXPECT_EQ(result->targetIp(), "127.0.0.2");
    EXPECT_EQ(result->hostIp(), "127.0.0.1");
    EXPECT_EQ(result->destDomain(), "http://127.0.0.2/ignored");
    EXPECT_EQ(result->destUrl(), "/h/x?y=%20z");
    EXPECT_EQ(result->destPort(), http.Port());
    EXPECT_EQ(result->dnsTime(), 0);
    EXPECT_EQ(result->reqSendTime(), 1);
}

TEST_F(UrlSpeedTrackerTest, HostTargetsThatCannotBeProbedNeverReachThePeer) {
    SpeedHttpPeer http;
    ASSERT_TRUE(http.Start());
    const int64_t port = http.Port();
    const struct {
        const char* name;
        std::shared_ptr<NSHostSource> target;
        int32_t code;
        const char* description;
    } cases[] = {
        {"host not a URL", HostTarget("127.0.0.1", "127.0.0.1", port, "/"), -1,
         "can not parse url in testHostConnection"},
        {"request target with a line break", HostTarget("http://127.0.0.1", "127.0.0.1", port, "/\r\nX: 1"),
         -1, "url path error in testConnectionSpeed"},
        {"port above 65535", HostTarget("http://127.0.0.1", "127.0.0.1", 65536 + port, "/"), -10002,
         kConnectFailed},
        {"address not dotted", HostTarget("http://127.0.0.1", "localhost", port, "/"), -10002,
         kConnectFailed},
    };
    for (const auto& c : cases) {
        AnaError error;
        const auto result = tracker().testHostConnection(c.target, &error);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->resultCode(), c.code) << c.name;
        EXPECT_EQ(error.description, c.description) << c.name;
    }
    EXPECT_EQ(http.Connections(), 0);
}

TEST_F(UrlSpeedTrackerTest, ProbesOnSeveralThreadsAtOnceEachGetTheirOwnAnswer) {
    SpeedEchoPeer echo(SpeedEchoPeer::Mode::Split);
    ASSERT_TRUE(echo.Start());
    constexpr int kThreads = 4;
    std::vector<int32_t> codes(kThreads, 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            auto target = IpTarget("127.0.0.1", echo.Port(), 1);
            target->setCmd(static_cast<uint32_t>(100 + i));
            const auto result = UrlSpeedTracker::sharedInstance().testIPConnection(target, nullptr);
            codes[i] = result ? result->resultCode() : 1;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(codes[i], 0) << "probe " << i;
    }
    EXPECT_EQ(echo.Requests().size(), static_cast<size_t>(kThreads));
}

} // namespace UrlSpeedTrackerTestCases
