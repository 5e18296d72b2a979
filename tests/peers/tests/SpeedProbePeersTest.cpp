/*
 * Drives two small loopback servers, one speaking a length-prefixed echo protocol and one speaking
 * HTTP, and checks both what a client receives and what the server records. The request parser is
 * tried alone first, on one good byte sequence and several misshapen ones. The server cases then
 * set a peer's mode and answer before Start, send bytes over a real socket, and compare the reply
 * with the peer's recorded requests and log lines. Log text may arrive after the client has seen
 * the close, so some checks poll for it instead of reading once.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsPeerTestBytes.h"
#include "PeerLoopback.h"
#include "SpeedProbePeers.h"
#include "TestSupport.h"

namespace SpeedProbePeersTestCases {

using testpeers::AnalyticsPeerTestBytes;
using testpeers::ParseSpeedEchoRequest;
using testpeers::SpeedEchoPeer;
using testpeers::SpeedHttpPeer;

// The echo request written out from its layout: length 22, command 20121115, 0, then "QEL" and
// "1.6.1" each after a length byte that counts itself.
const char* const kEchoRequestHex = "00 00 00 16 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31";

// Sends request and gives everything that arrives until the peer closes (or, against a hang,
// testsupport::kHangGuard passes).
std::string Exchange(uint16_t port, const std::string& request) {
    const int fd = testpeers::ConnectLoopback(port, static_cast<int>(testsupport::kHangGuard.count()));
    if (fd < 0) {
        // Distinct from an empty answer, so a test expecting "" can't pass merely because the
        // connection failed.
        return "(no connection)";
    }
    std::string answer;
    if (testpeers::SendAll(fd, request)) {
        char buffer[256];
        ssize_t n = 0;
        // A close (0) and an error (-1) both end the loop, so the caller gets whatever arrived
        // before either and can't tell them apart.
        while ((n = recv(fd, buffer, sizeof(buffer), 0)) > 0) {
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return answer;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether the peer's thread logs a line holding text, waited for: it may log it after it closed.
bool LogsLine(const testpeers::SpeedPeerServer& peer, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    // Lines() is asked again on each turn, and the text is looked for before the clock, so a line
    // already logged is found without sleeping.
    while (!HasLine(peer.Lines(), text)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The length covers the whole request, itself included: 12 bytes of fixed head, 4 for "QEL" and 6
// for "1.6.1" make 22. The command is big-endian: 0x0133061B is 20121115.
TEST(SpeedEchoRequestTest, HandWrittenRequestGivesItsFields) {
    std::string problem;
    const auto request = ParseSpeedEchoRequest(AnalyticsPeerTestBytes(kEchoRequestHex), &problem);
    ASSERT_TRUE(request.has_value()) << problem;
    EXPECT_EQ(request->length, 22u);
    EXPECT_EQ(request->cmd, 20121115u);
    EXPECT_EQ(request->reserved, 0u);
    EXPECT_EQ(request->app, "QEL");
    EXPECT_EQ(request->version, "1.6.1");
}

// Each row breaks one rule. The first claims 23 bytes but has 22. The next two state their true
// size, so only the fields inside are wrong: a version byte of 6 with four letters left, and a
// stray byte after the version. A counted length includes its own byte, so it can't be below 1.
// The last ends after 8 of the head's 12 bytes.
TEST(SpeedEchoRequestTest, MisshapenRequestsAreRefused) {
    const struct {
        const char* name;
        const char* hex;
    } cases[] = {
        {"length field counts one byte more",
         "00 00 00 17 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31"},
        {"version overruns the end", "00 00 00 15 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E"},
        {"a byte after the version", "00 00 00 17 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31 00"},
        {"a counted length of 0", "00 00 00 0E 01 33 06 1B 00 00 00 00 00 00"},
        {"shorter than the fixed head", "00 00 00 08 01 33 06 1B"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(ParseSpeedEchoRequest(AnalyticsPeerTestBytes(c.hex), &problem).has_value()) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
}

// The cut size matters to the CutShort rows; the others expect a full 22-byte answer although it
// is set to 1.
TEST(SpeedEchoPeerTest, EachModeAnswersTheRequestAsItSays) {
    const struct {
        const char* name;
        SpeedEchoPeer::Mode mode;
        size_t cutBytes;
        const char* answerHex;
    } cases[] = {
        {"exact", SpeedEchoPeer::Mode::Exact, 1, kEchoRequestHex},
        {"last byte altered", SpeedEchoPeer::Mode::AlterOneByte, 1,
         "00 00 00 16 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 30"},
        {"split", SpeedEchoPeer::Mode::Split, 1, kEchoRequestHex},
        {"first byte then close", SpeedEchoPeer::Mode::CutShort, 1, "00"},
        {"twelve bytes then close", SpeedEchoPeer::Mode::CutShort, 12, "00 00 00 16 01 33 06 1B 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SpeedEchoPeer peer(c.mode);
        peer.SetCutBytes(c.cutBytes);
        ASSERT_TRUE(peer.Start());
        EXPECT_EQ(Exchange(peer.Port(), AnalyticsPeerTestBytes(kEchoRequestHex)),
                  AnalyticsPeerTestBytes(c.answerHex))
            << c.name;
        ASSERT_TRUE(peer.WaitForRequests(1, static_cast<int>(testsupport::kHangGuardMs))) << c.name;
        ASSERT_EQ(peer.Requests().size(), 1u) << c.name;
        EXPECT_EQ(peer.Requests()[0], AnalyticsPeerTestBytes(kEchoRequestHex)) << c.name;
        EXPECT_TRUE(LogsLine(peer, "cmd 20121115 app QEL version 1.6.1")) << c.name;
        // The joined reply looks the same as in Exact mode, so only the log shows the pieces: 1 +
        // 10 + 11 = 22 bytes, with breaks inside the length field and inside the zero field.
        if (c.mode == SpeedEchoPeer::Mode::Split) {
            const std::vector<std::string> lines = peer.Lines();
            EXPECT_TRUE(HasLine(lines, "answer 1 bytes: 00"));
            EXPECT_TRUE(HasLine(lines, "answer 10 bytes: 00 00 16 01 33 06 1B 00 00 00"));
            EXPECT_TRUE(HasLine(lines, "answer 11 bytes: 00 04 51 45 4C 06 31 2E 36 2E 31"));
        }
    }
}

TEST(SpeedEchoPeerTest, SilentPeerKeepsTheConnectionWithoutAnswer) {
    SpeedEchoPeer peer(SpeedEchoPeer::Mode::Silent);
    ASSERT_TRUE(peer.Start());
    const int fd = testpeers::ConnectLoopback(peer.Port(), 5);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(testpeers::SendAll(fd, AnalyticsPeerTestBytes(kEchoRequestHex)));
    // Waiting until the request is recorded makes the quiet period below start after the peer has
    // something to answer.
    ASSERT_TRUE(peer.WaitForRequests(1, static_cast<int>(testsupport::kHangGuardMs)));
    pollfd readable = {fd, POLLIN, 0};
    // A closed connection also polls as readable, so a result of 0 rules out both data and a close
    // during these 200 ms.
    EXPECT_EQ(poll(&readable, 1, 200), 0) << "the silent peer sent something or closed";
    close(fd);
    peer.Stop();
    EXPECT_TRUE(peer.Answers().empty());
}

// The four bytes are a length field alone, 0x00100000 = 1048576, so the refusal comes from the
// length before any body is sent. The refused request is not recorded, only logged.
TEST(SpeedEchoPeerTest, RequestWithAnImpossibleLengthIsLoggedAndDropped) {
    SpeedEchoPeer peer;
    ASSERT_TRUE(peer.Start());
    EXPECT_EQ(Exchange(peer.Port(), AnalyticsPeerTestBytes("00 10 00 00")), "");
    peer.Stop();
    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_TRUE(HasLine(peer.Lines(), "refused request length 1048576"));
}

TEST(SpeedHttpPeerTest, LogsTheRawRequestAndAnswersThenCloses) {
    SpeedHttpPeer peer;
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
    // Pins the helper's output to the text written out here, with Content-Length 5 for "hello".
    ASSERT_EQ(SpeedHttpPeer::OkAnswer("hello"), answer);
    peer.SetAnswer(answer);
    ASSERT_TRUE(peer.Start());
    const std::string request = "GET /a/b?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(Exchange(peer.Port(), request), answer);
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(peer.Requests()[0], request);
    const std::vector<std::string> lines = peer.Lines();
    EXPECT_TRUE(HasLine(lines, "request line: GET /a/b?x=1 HTTP/1.1"));
    EXPECT_TRUE(HasLine(lines, "host: 127.0.0.1:8080"));
    EXPECT_FALSE(HasLine(lines, "malformed"));
}

// The first three rows spoil the request line with a doubled space, version 1.0 and no version;
// the last has a good request line but no Host.
TEST(SpeedHttpPeerTest, FlagsMalformedRequestLinesAndMissingHost) {
    const struct {
        const char* request;
        const char* line;
    } cases[] = {
        {"GET /  HTTP/1.1\r\nHost: h\r\n\r\n", "malformed request line"},
        {"GET / HTTP/1.0\r\nHost: h\r\n\r\n", "malformed request line"},
        {"GET /\r\nHost: h\r\n\r\n", "malformed request line"},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "no Host line"},
    };
    for (const auto& c : cases) {
        // A fresh peer for each row, since three rows expect the same text and an earlier row's
        // log line would satisfy a later one.
        SpeedHttpPeer peer;
        ASSERT_TRUE(peer.Start());
        Exchange(peer.Port(), c.request);
        EXPECT_TRUE(LogsLine(peer, c.line)) << c.request;
    }
}

// Both modes must keep the socket open; they differ in whether the answer is sent first.
TEST(SpeedHttpPeerTest, SilentAndHoldingPeersLeaveTheConnectionOpen) {
    for (SpeedHttpPeer::Mode mode : {SpeedHttpPeer::Mode::Silent, SpeedHttpPeer::Mode::AnswerAndHold}) {
        SpeedHttpPeer peer(mode);
        peer.SetAnswer("HTTP/1.1 200 OK\r\n\r\n");
        ASSERT_TRUE(peer.Start());
        const int fd = testpeers::ConnectLoopback(peer.Port(), 5);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(testpeers::SendAll(fd, "GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
        ASSERT_TRUE(peer.WaitForRequests(1, static_cast<int>(testsupport::kHangGuardMs)));
        std::string received;
        // The answer may come in several pieces, so reading goes on until a full 200 ms pass with
        // nothing new; each piece restarts that wait.
        for (;;) {
            pollfd readable = {fd, POLLIN, 0};
            if (poll(&readable, 1, 200) <= 0) {
                break; // nothing more within 200 ms, and no close
            }
            char buffer[64];
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            // Poll has just reported the socket readable, so 0 here means the peer closed, which
            // neither mode may do.
            ASSERT_GT(n, 0) << "the peer closed the connection";
            received.append(buffer, static_cast<size_t>(n));
        }
        EXPECT_EQ(received, mode == SpeedHttpPeer::Mode::Silent ? "" : "HTTP/1.1 200 OK\r\n\r\n");
        close(fd);
    }
}

} // namespace SpeedProbePeersTestCases
