// Whole-program test of the speed module: the loopback analytics server's common strategy switches
// the event, speed and crash modules on and sends every stored record at once; the mixed strategy
// query's answer names an echo server on 127.0.0.1 as the one speed target. The running game probes
// it with the 22-byte echo request, and the next upload of stored records carries the IP result
// under the speed module's key.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerSpeed.h"
#include "AnalyticsPeerTestBytes.h"
#include "E2ESupport.h"
#include "SpeedProbePeers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

namespace SpeedModuleE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;

// The keys the client is built with (the demo bundle names none of its own).
constexpr const char* kSpeedE2EUploadKey = "Hq7vRk2m";
constexpr const char* kSpeedE2EStoreKey = "Zt4pWc9s";

std::string SpeedE2ECommands(const std::vector<AnalyticsHttpPeer::Logged>& requests) {
    std::string out;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        out += (out.empty() ? "" : " ") +
               (logged.decoded ? std::to_string(logged.request.cmd) + logged.speedProblem : logged.problem);
    }
    return out;
}

// The client's problems and the store's lines of a run's log.
std::string SpeedE2EAnalyticsLines(const std::string& err) {
    std::istringstream in(err);
    std::string line;
    std::string lines;
    while (std::getline(in, line)) {
        if (line.find("ERROR: ") != std::string::npos || line.find("nalytics") != std::string::npos) {
            lines += line + "\n";
        }
    }
    return lines;
}

// The IP results the uploads carried, in order.
std::vector<testpeers::AnalyticsPeerSpeedIp>
SpeedE2EIpResults(const std::vector<AnalyticsHttpPeer::Logged>& requests) {
    std::vector<testpeers::AnalyticsPeerSpeedIp> results;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        if (logged.speed) {
            results.insert(results.end(), logged.speed->ips.begin(), logged.speed->ips.end());
        }
    }
    return results;
}

TEST(SpeedModuleE2ETest, TheServersEchoTargetIsProbedAndItsResultUploadedUnderTheSpeedKey) {
    testsupport::TempDir dir;
    testpeers::SpeedEchoPeer echo;
    ASSERT_TRUE(echo.Start());
    AnalyticsHttpPeer peer(kSpeedE2EUploadKey, kSpeedE2EStoreKey);
    ASSERT_TRUE(peer.StartThread());

    AnalyticsHttpPeer::Script common;
    common.answer.cmd = 300;
    common.answer.buffer = testpeers::BuildAnalyticsPeerCommonStrategy({1, 2, 3}, 0);
    peer.SetDefaultScript(common);
    testpeers::AnalyticsPeerSpeedTargets targets;
    targets.ips.push_back({"127.0.0.1", echo.Port(), 1});
    AnalyticsHttpPeer::Script mix;
    mix.answer.cmd = 304;
    mix.answer.buffer =
        testpeers::BuildAnalyticsPeerMix({{303, testpeers::BuildAnalyticsPeerSpeedTargets(targets)}});
    for (int64_t cmd : {1, 2, 204, 207}) {
        peer.SetCommandScript(cmd, mix);
    }
    AnalyticsHttpPeer::Script speed;
    speed.answer.cmd = 303;
    speed.answer.buffer = testpeers::BuildAnalyticsPeerSpeedTargets(targets);
    peer.SetCommandScript(203, speed);

    e2e::Started started =
        e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                          "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    // The result is written to the store 30 virtual seconds after the probe, then sent at once.
    e2e::WaitUntil([&peer] { return !SpeedE2EIpResults(peer.Requests()).empty(); }, 150);
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(started);
    peer.Stop();
    const std::vector<AnalyticsHttpPeer::Logged> requests = peer.Requests();
    const std::string context = SpeedE2ECommands(requests) + "\n" + SpeedE2EAnalyticsLines(result.err);

    // The event and speed modules ask for their strategies in one mixed query, whose answer carried
    // the target set.
    bool queried = false;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        queried = queried || (logged.decoded && logged.request.cmd == 204);
    }
    EXPECT_TRUE(queried) << context;

    // Length 22, the command 20121115, 0, "QEL" and "1.6.1" after their lengths.
    const std::string request = testpeers::AnalyticsPeerTestBytes(
        "00 00 00 16 01 33 06 1B 00 00 00 00 04 51 45 4C 06 31 2E 36 2E 31");
    const std::vector<std::string> echoed = echo.Requests();
    ASSERT_FALSE(echoed.empty()) << context;
    EXPECT_EQ(echoed.front(), request);

    const std::vector<testpeers::AnalyticsPeerSpeedIp> results = SpeedE2EIpResults(requests);
    ASSERT_FALSE(results.empty()) << context;
    const testpeers::AnalyticsPeerSpeedIp& ip = results.front();
    EXPECT_EQ(ip.resultCode, 0);
    EXPECT_EQ(ip.destIp, "127.0.0.1");
    EXPECT_EQ(ip.destPort, echo.Port());
    EXPECT_EQ(ip.protocolType, 1);
    EXPECT_GE(ip.connectTime, 0);
    EXPECT_GT(ip.testTime, 0);
    EXPECT_EQ(ip.testTime % 1000, 0);
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        EXPECT_TRUE(logged.speedProblem.empty()) << logged.speedProblem;
        if (logged.speed) {
            EXPECT_EQ(logged.request.cmd, 207);
        }
    }
}

} // namespace

} // namespace SpeedModuleE2ETestCases
