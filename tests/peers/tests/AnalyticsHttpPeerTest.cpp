#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerTestBytes.h"
#include "TestSupport.h"

namespace AnalyticsHttpPeerTestCases {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerReader;

using testpeers::AnalyticsPeerTestBytes;

std::string AnalyticsPeerTestText(const std::string& text) {
    std::string hex;
    char byte[4];
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof(byte), "%02X ", c);
        hex += byte;
    }
    return hex;
}

// A request envelope written field by field: cmd 200 (or the 16-bit cmd given in hex), an empty
// buffer, request id 7.
std::string HandBuiltEnvelope(const std::string& servant, int version, const std::string& cmd = "00 C8") {
    // The request package as one struct at tag 0: cmd (tag 5, 16-bit), empty bytes (tag 6),
    // cipher and compression 0 (tags 9, 10).
    const std::string package = "0A 51 " + cmd + " 6D 00 0C 9C AC 0B ";
    // attribute map: { "detail": { "common.RequestPackage": package bytes } }
    const std::string map = "08 00 01 06 06 " + AnalyticsPeerTestText("detail") + "18 00 01 06 15 " +
                            AnalyticsPeerTestText("common.RequestPackage") + "1D 00 00 0A " + package;
    const std::string packet = "10 0" + std::to_string(version) + " 2C 3C 40 07 56 06 " +
                               AnalyticsPeerTestText(servant) + "66 06 " + AnalyticsPeerTestText("access") +
                               "7D 00 00 " + AnalyticsPeerTestText(std::string(1, static_cast<char>(AnalyticsPeerTestBytes(map).size()))) + map +
                               "8C 98 0C A8 0C";
    std::string bytes = AnalyticsPeerTestBytes(packet);
    const uint32_t length = static_cast<uint32_t>(bytes.size() + 4);
    std::string framed;
    for (int shift = 24; shift >= 0; shift -= 8) {
        framed.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    return framed + bytes;
}

// One HTTP exchange over a plain socket; gives everything the peer sent until it closed.
std::string Exchange(uint16_t port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return std::string();
    }
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            break;
        }
        reply.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

std::string Post(const std::string& body) {
    return "POST /analytics/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Envelopes written by hand: the peer decodes the good one and names what is wrong with the
// others, logs every one, and answers each by its script with the request's id.
TEST(AnalyticsHttpPeerTest, DecodesHandWrittenEnvelopesAndAnswersByScript) {
    AnalyticsHttpPeer peer("12345678", "87654321");
    ASSERT_TRUE(peer.StartThread());
    AnalyticsHttpPeer::Script script;
    script.answer.cmd = 300;
    script.answer.result = 3;
    script.answer.serverTime = 1700000000;
    script.answer.gateway = "10.0.0.1";
    peer.SetDefaultScript(script);
    const std::string good = HandBuiltEnvelope("upload", 2);
    std::string badLength = good;
    badLength[3] = static_cast<char>(badLength[3] + 1);
    const struct {
        const char* name;
        std::string body;
        const char* problem; // null: decoded
        int64_t answeredId;  // the request's id once the frame could be read, else 0
    } cases[] = {
        {"good", good, nullptr, 7},
        {"length field off by one", badLength, "length field", 0},
        {"another servant", HandBuiltEnvelope("uploax", 2), "servant", 7},
        {"another version", HandBuiltEnvelope("upload", 3), "version", 7},
        {"cut short", good.substr(0, good.size() - 3), "length field", 0},
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = Exchange(peer.Port(), Post(c.body));
        ASSERT_TRUE(peer.WaitForRequests(++seen, testsupport::kHangGuard));
        const AnalyticsHttpPeer::Logged logged = peer.Requests().back();
        EXPECT_EQ(logged.body, c.body);
        if (c.problem == nullptr) {
            ASSERT_TRUE(logged.decoded) << logged.problem;
            EXPECT_EQ(logged.request.cmd, 200);
            EXPECT_EQ(logged.request.requestId, 7);
            EXPECT_EQ(logged.request.attribute, "detail");
        } else {
            EXPECT_FALSE(logged.decoded);
            EXPECT_NE(logged.problem.find(c.problem), std::string::npos) << logged.problem;
        }
        ASSERT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
        const std::string body = reply.substr(reply.find("\r\n\r\n") + 4);
        ASSERT_GT(body.size(), 4u);
        const uint32_t length = (static_cast<uint32_t>(static_cast<uint8_t>(body[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(body[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(body[2])) << 8) |
                                static_cast<uint8_t>(body[3]);
        EXPECT_EQ(length, body.size());
        const auto fields = AnalyticsPeerReader::ParseAll(body.substr(4));
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(fields, 1), 2);
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(fields, 4), c.answeredId);
    }
}

// The knobs: each gives the response it names.
TEST(AnalyticsHttpPeerTest, KnobsShapeTheResponse) {
    AnalyticsHttpPeer peer("12345678", "87654321");
    ASSERT_TRUE(peer.StartThread());
    using Mode = AnalyticsHttpPeer::Mode;
    const struct {
        Mode mode;
        int status;
        const char* raw;
        const char* location;
        const char* expected;
    } cases[] = {
        {Mode::kEmptyBody, 0, "", "", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {Mode::kRawBytes, 0, "abc", "", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc"},
        {Mode::kCloseAfterHead, 0, "", "", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n"},
        {Mode::kEmptyBody, 500, "", "",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases) {
        AnalyticsHttpPeer::Script script;
        script.mode = c.mode;
        script.status = c.status;
        script.raw = c.raw;
        script.location = c.location;
        peer.QueueScript(script);
        EXPECT_EQ(Exchange(peer.Port(), Post("x")), c.expected);
    }
    AnalyticsHttpPeer::Script redirect;
    redirect.mode = Mode::kRedirect;
    redirect.location = "/elsewhere";
    peer.QueueScript(redirect);
    EXPECT_EQ(Exchange(peer.Port(), Post("x")), "HTTP/1.1 307 Temporary Redirect\r\nContent-Length: 0\r\nConnection: "
                                                "close\r\nLocation: " +
                                                    peer.Url("/elsewhere") + "\r\n\r\n");
    EXPECT_EQ(peer.Requests().size(), 5u);
}

// The answer's command and its object's bytes (deciphered with the store key and inflated), read
// down from an HTTP reply.
std::pair<int64_t, std::string> AnsweredObject(const std::string& reply, const std::string& storeKey) {
    const std::string body = reply.substr(reply.find("\r\n\r\n") + 4);
    const auto packet = AnalyticsPeerReader::ParseAll(body.substr(4));
    const auto attributes = AnalyticsPeerReader::ParseAll(AnalyticsPeerReader::BytesAt(packet, 7));
    // attribute name -> (type name -> the response package struct)
    const auto package = AnalyticsPeerReader::ParseAll(attributes.at(0).children.at(1).children.at(1).bytes);
    const auto& fields = package.at(0).children;
    const std::string sent = AnalyticsPeerReader::BytesAt(fields, 2);
    return {
        AnalyticsPeerReader::IntegerAt(fields, 1),
        testpeers::AnalyticsPeerCipher::Gunzip(testpeers::AnalyticsPeerCipher::DesDecrypt(sent, storeKey))};
}

// A command's own script answers that command only, ahead of the queue; the rest get the queue
// or the default.
TEST(AnalyticsHttpPeerTest, CommandScriptsAnswerTheirCommandAheadOfTheQueue) {
    AnalyticsHttpPeer peer("12345678", "87654321");
    ASSERT_TRUE(peer.StartThread());
    AnalyticsHttpPeer::Script common;
    common.answer.cmd = 300;
    peer.SetDefaultScript(common);
    AnalyticsHttpPeer::Script strategy;
    strategy.answer.cmd = 301;
    strategy.answer.buffer = AnalyticsPeerTestBytes("00 14 10 01 20 05");
    peer.SetCommandScript(201, strategy);
    AnalyticsHttpPeer::Script queued;
    queued.answer.cmd = 304;
    peer.QueueScript(queued);
    const struct {
        const char* cmd;
        int64_t answered;
        const char* object;
    } cases[] = {
        {"00 C9", 301, "00 14 10 01 20 05"}, // 201: its own script, the queue untouched
        {"00 C8", 304, ""},                  // the queued answer
        {"00 C8", 300, ""},                  // the default
        {"00 C9", 301, "00 14 10 01 20 05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        const std::string reply = Exchange(peer.Port(), Post(HandBuiltEnvelope("upload", 2, c.cmd)));
        ASSERT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
        const auto answer = AnsweredObject(reply, "87654321");
        EXPECT_EQ(answer.first, c.answered);
        EXPECT_EQ(answer.second, AnalyticsPeerTestBytes(c.object));
    }
    const auto logged = peer.Requests();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_TRUE(logged[0].decoded) << logged[0].problem;
    EXPECT_TRUE(logged[0].events.empty());
    EXPECT_TRUE(logged[0].eventsProblem.empty());
}

} // namespace AnalyticsHttpPeerTestCases
