// Whole-program test of the analytics client's server exchange: --analytics-server points the
// client at a loopback peer, whose common strategy answer the client keeps as the one stored
// strategy, replaced in place by the next run's answer.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerTestBytes.h"
#include "E2ESupport.h"
#include "HostPlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace AnalyticsServerE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerReader;

// The keys the demo bundle names, which are also the client's built-in defaults.
constexpr const char* kServerE2EUploadKey = "Hq7vRk2m";
constexpr const char* kServerE2EStoreKey = "Zt4pWc9s";
// The record type of the stored common strategy.
constexpr int kServerE2EStrategyType = 200;

// A common strategy enabling modules 1 and 3 without addresses of their own; keys empty, DES and
// gzip, upload rule 3, queryInterval hours, no query address.
std::string ServerE2EStrategy(int queryInterval, bool withCrash) {
    // The byte after "09 00" counts the modules and must match the number of "0A ... 0B" groups
    // that follow: 02 with the crash module, 01 without it.
    std::string modules = withCrash ? "09 00 02 0A 00 01 16 00 0B 0A 00 03 16 00 0B" : "09 00 01 0A 00 01 16 00 0B";
    char interval[8];
    // Writes the interval as one two-digit hex byte, so 24 becomes "18" and 12 becomes "0C". A
    // value above 255 would give three digits and upset the byte pairs of the text.
    std::snprintf(interval, sizeof(interval), "%02X", queryInterval);
    return testpeers::AnalyticsPeerTestBytes(modules + " 1A 06 00 16 00 20 01 30 02 0B 20 03 30 " + interval +
                                             " 46 00");
}

// A missing file, a failed parse, an absent key and a value that is not a string all give an empty
// string, so callers have to check for that themselves.
std::string ServerE2EAppKey() {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/Info.plist", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<host::PlistValue> info = host::ParsePlist(text.str());
    const host::PlistValue* key = info ? info->Find("APPKEY_SKERRIT") : nullptr;
    return key != nullptr && key->AsString() != nullptr ? *key->AsString() : std::string();
}

TEST(AnalyticsServerE2ETest, TheFlagsServerGetsTheQueryAndItsStrategyIsStoredOnce) {
    testsupport::TempDir dir;
    AnalyticsHttpPeer peer(kServerE2EUploadKey, kServerE2EStoreKey);
    ASSERT_TRUE(peer.StartThread());
    const std::string server = "127.0.0.1:" + std::to_string(peer.Port());
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";
    struct Run {
        int queryInterval;
        bool withCrash;
    };
    // The two runs differ in interval and in modules, so their strategies differ in content; the
    // wait below relies on that to recognise the second answer.
    const Run runs[] = {{24, true}, {12, false}};
    e2e::AnalyticsRow first;
    for (size_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        AnalyticsHttpPeer::Script script;
        script.answer.cmd = 300;
        script.answer.buffer = ServerE2EStrategy(runs[run].queryInterval, runs[run].withCrash);
        script.answer.serverTime = 1700000000000;
        // Set before the game starts, so that this run's first query already gets this run's
        // answer.
        peer.SetDefaultScript(script);
        // The peer's log carries on over both runs, so the count taken here is also the index of
        // this run's first request.
        const size_t before = peer.Requests().size();
        e2e::Started started = e2e::StartHalvorn(
            dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--analytics-server", server}));
        const bool asked = peer.WaitForRequests(before + 1, std::chrono::seconds(120));
        // The row is written some time after the query arrives, hence the polling. In the second
        // run one row exists from the start, so the count alone would pass at once; only changed
        // data shows that the new answer was stored.
        const bool stored = asked && e2e::WaitUntil([&] {
                                const std::vector<e2e::AnalyticsRow> rows =
                                    e2e::AnalyticsRows(dbPath, kServerE2EStrategyType);
                                return rows.size() == 1 && (run == 0 || rows[0].data != first.data);
                            });
        // The game is ended before the first assertion on the run, since a failed ASSERT returns
        // at once and would leave it running; its error output is then also there for the
        // messages.
        e2e::SignalHalvorn(started, SIGTERM);
        const e2e::RunResult result = e2e::WaitHalvorn(started);
        ASSERT_TRUE(asked) << result.err;
        ASSERT_TRUE(stored) << result.err;

        const AnalyticsHttpPeer::Logged query = peer.Requests()[before];
        ASSERT_TRUE(query.decoded) << query.problem;
        EXPECT_EQ(query.method, "POST");
        EXPECT_EQ(query.path, "/analytics/upload");
        EXPECT_EQ(query.request.requestId, 0);
        EXPECT_EQ(query.request.cmd, 200);
        EXPECT_TRUE(query.request.sentBuffer.empty());
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(query.request.package, 9), 0);
        EXPECT_EQ(AnalyticsPeerReader::IntegerAt(query.request.package, 10), 0);
        EXPECT_EQ(AnalyticsPeerReader::BytesAt(query.request.package, 1), ServerE2EAppKey());
        // Without this, two empty strings would satisfy the comparison above.
        EXPECT_FALSE(ServerE2EAppKey().empty());

        // Read again after the exit, so a second row added during shutdown would be noticed too.
        const std::vector<e2e::AnalyticsRow> rows = e2e::AnalyticsRows(dbPath, kServerE2EStrategyType);
        ASSERT_EQ(rows.size(), 1u);
        if (run == 0) {
            first = rows[0];
        } else {
            EXPECT_EQ(rows[0].id, first.id) << "replaced in place";
        }
    }
    // Both runs talk to this one peer on the same port, so it stops only after the loop.
    peer.Stop();
}

} // namespace

} // namespace AnalyticsServerE2ETestCases
