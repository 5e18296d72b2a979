// Whole-program test of the game-server login: started with a server and an open id, the game
// connects, logs in (command 100, carrying the open id in its head and the network kind in its
// body) and then sends the heartbeat (command 1), which waits for the login's acceptance. At exit
// the traffic log holds the day's mobile bytes.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace ServerLoginE2ETestCases {

namespace {

struct Case {
    const char* network; // --network value, or null for the default
    const char* expected;
    bool mobile;
};

TEST(ServerLoginE2ETest, LogsInWithTheOpenIdAndNetworkKindThenSendsTheHeartbeat) {
    for (const Case& c : {Case{nullptr, "WIFI", false}, Case{"cellular", "3G", true}}) {
        SCOPED_TRACE(c.expected);
        testpeers::GameServerPeer peer;
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        std::vector<std::string> args = {"--headless",
                                         "--server",
                                         "127.0.0.1:" + std::to_string(peer.Port()),
                                         "--server-login",
                                         "tester",
                                         "--frames",
                                         "60",
                                         "--fixed-step",
                                         "16"};
        if (c.network != nullptr) {
            args.insert(args.end(), {"--network", c.network});
        }
        // The heartbeat goes out in the step that takes the login's answer: the run holds until the
        // peer has answered each, so that both are in its log when the run ends.
        const std::vector<e2e::HoldRelease> holds = {
            e2e::AnsweredSentHold(dir, "logged-in", 40, e2e::kLoginSentLine, peer, {{100, 1}}),
            e2e::AnsweredSentHold(dir, "beat", 50, "SplashUIComp: logged in to the game server", peer, {{1, 1}})};
        args.insert(args.end(), {"--script", dir.Write("script.txt", e2e::WithHolds("", holds))});
        const int64_t start = static_cast<int64_t>(std::time(nullptr));
        const e2e::RunResult run = e2e::RunReleasing(dir, e2e::With(args), {}, holds);
        const int64_t end = static_cast<int64_t>(std::time(nullptr));
        EXPECT_EQ(run.status, 0) << run.err;
        // Only mobile bytes count, all of them on the day of the exit's collection.
        const std::string log = dir.Read("home/HalvornGame/tester.nslog");
        EXPECT_EQ(e2e::CountLines(log, "<Account Name=\"tester\">"), 1u) << log;
        const std::vector<std::pair<int64_t, int64_t>> nodes = e2e::TrafficLogNodes(log);
        ASSERT_EQ(nodes.size(), 14u) << log;
        size_t counted = 0;
        for (const auto& [time, data] : nodes) {
            if (data > 0) {
                ++counted;
                EXPECT_GE(time, start);
                EXPECT_LE(time, end);
            }
        }
        EXPECT_EQ(counted, c.mobile ? 1u : 0u) << log;
        const std::vector<testpeers::GameServerPeerFrame> frames = peer.Frames();
        ASSERT_GE(frames.size(), 2u) << run.err;
        EXPECT_EQ(frames[0].head.cmdId, 100u);
        EXPECT_TRUE(frames[0].loginRead) << frames[0].problem;
        EXPECT_EQ(frames[0].head.openId, "tester");
        EXPECT_EQ(frames[0].login.networkType, c.expected);
        EXPECT_EQ(frames[1].head.cmdId, 1u);
        EXPECT_GT(frames[1].head.sequence, frames[0].head.sequence);
        for (const auto& frame : frames) {
            EXPECT_EQ(frame.problem, "") << testpeers::GameServerPeer::Describe(frame);
        }
    }
}

// With the demo account the login asks for the account's data in the login page's order, and the
// main menu is built only once the role list's answer is in (the home has seen the tutorial: no
// opening comic first).
TEST(ServerLoginE2ETest, AsksForTheAccountInTheLoginOrderAndEntersTheMainMenuOnTheRoleList) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The run holds until the peer has answered the login and each request of the account's data.
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()), "--server-login", "tester",
                   "--frames", "349", "--fixed-step", "16", "--script",
                   dir.Write("script.txt", e2e::WithHolds("", holds))}),
        {}, holds);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint32_t> asked;
    std::vector<std::string> bodies;
    for (const testpeers::GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << testpeers::GameServerPeer::Describe(frame);
        if (frame.head.cmdId != 100 && frame.head.cmdId != 1) {
            asked.push_back(frame.head.cmdId);
            bodies.push_back(testpeers::GameServerPeerCodec::Hex(frame.body));
        }
    }
    // Then the server configuration, by kind: 2, 6, 4, 7, 8, 9, 3, 0, 1 before the role and background
    // lists, 5 after them.
    const std::vector<uint32_t> order = {400, 601, 601, 116, 124, 110, 677, 138, 126, 126, 126, 126,
                                         126, 126, 126, 126, 126, 120, 147, 126};
    ASSERT_GE(asked.size(), order.size()) << run.err;
    EXPECT_EQ(std::vector<uint32_t>(asked.begin(), asked.begin() + order.size()), order);
    // The wing refresh spends nothing (value 0, ticketChange 0); the notices of kind 1, then 0.
    EXPECT_EQ(bodies[0].substr(0, 16), "0000000000000000");
    EXPECT_EQ(bodies[1], "0000000100000000");
    EXPECT_EQ(bodies[2], "0000000000000000");
    const size_t dataIn = run.err.find("SplashUIComp: the account's data is in");
    ASSERT_NE(dataIn, std::string::npos) << run.err;
    const size_t menu = run.err.find("WorldLoader: building world 3");
    ASSERT_NE(menu, std::string::npos) << run.err;
    EXPECT_LT(dataIn, menu);
}

} // namespace

} // namespace ServerLoginE2ETestCases
