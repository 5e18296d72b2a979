/*
 * Checks the host list of NPBaseSocket without a network. LoggedSocket replaces the platform half
 * with a log of closes and connects, and Errors records what reaches the callback. Each test
 * drives a socket through Connect, OnConnect and Error, then compares the two logs: a step to
 * another host appears only in the socket's log, a reported failure only in the callback's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "NPBaseSocket.h"
#include "NPHostInfo.h"

namespace NPBaseSocketTestCases {

namespace {

using HalvornGame::NPBaseSocket;
using HalvornGame::NPSocketCallBack;
using HalvornGame::NPSocketError;

// The platform half reduced to a log of what the base asks of it.
class LoggedSocket : public NPBaseSocket {
public:
    using NPBaseSocket::NPBaseSocket;
    void SendData(const uint8_t*, uint32_t) override {}
    void CloseSocket() override { log.push_back("close"); }
    void InternalConnect(const char* host, int32_t port, int32_t timeout) override {
        log.push_back(std::string(host) + ":" + std::to_string(port) + "/" + std::to_string(timeout));
    }
    std::vector<std::string> log;
};

class Errors : public NPSocketCallBack {
public:
    void OnSocketDidConnectToHost(NPBaseSocket*, const char*, int32_t) override {}
    void OnSocketDidReadData(NPBaseSocket*, const uint8_t*, uint32_t) override {}
    void OnSocketError(NPBaseSocket*, NPSocketError error) override {
        kinds.push_back(static_cast<int>(error));
    }
    std::vector<int> kinds;
};

NPHostInfo Host(const char* host, int32_t port) {
    NPHostInfo info;
    std::snprintf(info.host, sizeof(info.host), "%s", host);
    info.port = port;
    info.timeout = 10;
    return info;
}

TEST(NPBaseSocket, ConnectAppendsAnEntryAndStartsAtTheFirst) {
    Errors errors;
    LoggedSocket socket(&errors);
    socket.Connect("a", 1, 5);
    // The second Connect adds b behind a and dials again from index 0, so the log shows a:1/5
    // twice and b not at all. The 300 character name is cut to 255.
    socket.Connect(std::string(300, 'b').c_str(), 2, 6);
    ASSERT_EQ(socket.GetHosts().size(), 2u);
    EXPECT_EQ(std::string(socket.GetHosts()[1].host), std::string(255, 'b'));
    EXPECT_EQ(socket.log, (std::vector<std::string>{"close", "a:1/5", "close", "a:1/5"}));
    EXPECT_EQ(socket.GetHostIndex(), 0);
}

TEST(NPBaseSocket, ErrorTriesTheNextHostOnlyWhileNotConnected) {
    Errors errors;
    LoggedSocket socket(&errors);
    socket.Connect(std::vector<NPHostInfo>{Host("a", 1), Host("b", 2), Host("c", 3)});
    socket.Error(HalvornGame::NPSocketErrorFailed);
    socket.Error(HalvornGame::NPSocketErrorConnectTimeout);
    EXPECT_EQ(socket.GetHostIndex(), 2);
    EXPECT_TRUE(errors.kinds.empty());
    // The first two errors moved the index from 0 to 1 and then 2. This one hits the last host, so
    // it is reported instead.
    socket.Error(HalvornGame::NPSocketErrorConnectTimeout);
    EXPECT_EQ(errors.kinds, (std::vector<int>{0}));

    socket.Connect(std::vector<NPHostInfo>{Host("a", 1), Host("b", 2)});
    socket.OnConnect();
    socket.Error(HalvornGame::NPSocketErrorFailed);
    EXPECT_EQ(errors.kinds, (std::vector<int>{0, 1}));
    EXPECT_EQ(socket.GetHostIndex(), 0);
    // Still the connect line of a: once connected, an error neither closes the socket nor dials b.
    EXPECT_EQ(socket.log.back(), "a:1/10");
}

} // namespace

} // namespace NPBaseSocketTestCases
