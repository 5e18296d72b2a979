// Whole-program test of the analytics client's traffic counting: the exchange with a loopback
// analytics peer is counted in the home's user defaults under the network kind --network names.

#include "AnalyticsHttpPeer.h"
#include "E2ESupport.h"
#include "HostPlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace AnalyticsTrafficE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;

// The keys the client is built with (the demo bundle names none of its own).
constexpr const char* kTrafficE2EUploadKey = "Hq7vRk2m";
constexpr const char* kTrafficE2EStoreKey = "Zt4pWc9s";

// The stored number under key in the home's user defaults; nullopt when there is none (yet).
std::optional<double> TrafficE2EStored(const std::string& home, const std::string& key) {
    std::ifstream in(home + "/Library/Preferences/UserDefaults.plist", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<host::PlistValue> defaults = host::ParsePlist(text.str());
    const host::PlistValue* value = defaults ? defaults->Find(key) : nullptr;
    return value != nullptr ? value->AsReal() : std::nullopt;
}

TEST(AnalyticsTrafficE2ETest, TheServerExchangeIsCountedUnderTheNetworkKindOfTheFlag) {
    struct Case {
        const char* network;
        const char* countedUp;
        const char* countedExchanges;
        const char* otherKindExchanges;
    };
    const Case cases[] = {
        {"cellular", "AnaNetFlowDayVal", "AnaNetFlowDayCountVal", "AnaNetFlowDayCountWiFiVal"},
        {"wifi", "AnaNetFlowDayWiFiVal", "AnaNetFlowDayCountWiFiVal", "AnaNetFlowDayCountVal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        testsupport::TempDir dir;
        AnalyticsHttpPeer peer(kTrafficE2EUploadKey, kTrafficE2EStoreKey);
        ASSERT_TRUE(peer.StartThread());
        AnalyticsHttpPeer::Script script;
        script.answer.cmd = 300;
        peer.SetDefaultScript(script);
        const std::string home = dir.Path() + "/home";
        e2e::Started started = e2e::StartHalvorn(
            dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--network", c.network,
                            "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
        const bool asked = peer.WaitForRequests(1, std::chrono::seconds(120));
        // The count is written once the answer is in.
        if (asked) {
            e2e::WaitUntil([&] { return TrafficE2EStored(home, c.countedExchanges).has_value(); });
        }
        e2e::SignalHalvorn(started, SIGTERM);
        const e2e::RunResult result = e2e::WaitHalvorn(started);
        peer.Stop();
        ASSERT_TRUE(asked) << result.err;

        EXPECT_GE(TrafficE2EStored(home, c.countedExchanges).value_or(0), 1.0) << result.err;
        EXPECT_GT(TrafficE2EStored(home, c.countedUp).value_or(0), 0.0);
        EXPECT_FALSE(TrafficE2EStored(home, c.otherKindExchanges));
        EXPECT_GE(TrafficE2EStored(home, "AnaNetFlowMonthCountVal").value_or(0) +
                      TrafficE2EStored(home, "AnaNetFlowMonthCountWiFiVal").value_or(0),
                  1.0);
    }
}

} // namespace

} // namespace AnalyticsTrafficE2ETestCases
