// Whole-program tests of the analytics clients' settings: the bundle's Info.plist names the
// cipher keys both clients use, --analytics-server is the test server every exchange goes to
// whatever a stored strategy names, and the device facts carry the window's size and the bundle's
// identity.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerTestBytes.h"
#include "E2ESupport.h"
#include "HostPlist.h"
#include "KelvraPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace AnalyticsSettingsE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerReader;
using testpeers::KelvraPeer;

// The built-in keys, which the shipped bundle names as they are.
constexpr const char* kSettingsBuiltInUploadKey = "Hq7vRk2m";
constexpr const char* kSettingsBuiltInStoreKey = "Zt4pWc9s";
constexpr const char* kSettingsBuiltInReportKey = "7c3e9a14b05f62d8e1a4c97b3f08d25e";
// Keys of a deployment of its own.
constexpr const char* kSettingsOwnUploadKey = "Own#Up42";
constexpr const char* kSettingsOwnStoreKey = "Own$St77";
constexpr const char* kSettingsOwnReportKey = "0123456789abcdef0123456789abcdef";
constexpr int kSettingsStrategyType = 200;
constexpr int kSettingsEventType = 2;

std::string SettingsReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SettingsShippedInfo(const std::string& key) {
    const std::optional<host::PlistValue> info =
        host::ParsePlist(SettingsReadFile(std::string(HALVORN_CONTENT) + "/Info.plist"));
    const host::PlistValue* value = info ? info->Find(key) : nullptr;
    return value != nullptr && value->AsString() != nullptr ? *value->AsString() : std::string();
}

std::string SettingsHex(const std::string& text) {
    std::string hex;
    char pair[4];
    for (unsigned char c : text) {
        std::snprintf(pair, sizeof(pair), " %02X", c);
        hex += pair;
    }
    return hex;
}

// A string field of a struct: the head (tag, type 6) and its one-byte length.
std::string SettingsStringField(int tag, const std::string& text) {
    char head[16];
    std::snprintf(head, sizeof(head), "%X6 %02zX", tag, text.size());
    return head + SettingsHex(text);
}

// A common strategy answer enabling the event and crash modules, each with the upload address
// given, with the query address given; keys empty, DES and gzip, upload rule 3, every 24 hours.
AnalyticsHttpPeer::Script SettingsStrategy(const std::string& address) {
    const std::string module1 = "0A 00 01 " + SettingsStringField(1, address) + " 0B";
    const std::string module3 = "0A 00 03 " + SettingsStringField(1, address) + " 0B";
    AnalyticsHttpPeer::Script script;
    script.answer.cmd = 300;
    script.answer.serverTime = 1700000000000;
    script.answer.buffer = testpeers::AnalyticsPeerTestBytes("09 00 02 " + module1 + " " + module3 +
                                                             " 1A 06 00 16 00 20 01 30 02 0B 20 03 30 18 " +
                                                             SettingsStringField(4, address));
    return script;
}

// The shipped content with an Info.plist whose three keys are the deployment's own.
std::string SettingsContentWithOwnKeys(const testsupport::TempDir& dir) {
    const std::string content = dir.Path() + "/content";
    std::filesystem::copy(HALVORN_CONTENT, content, std::filesystem::copy_options::recursive);
    std::string info = SettingsReadFile(content + "/Info.plist");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{kSettingsBuiltInUploadKey, kSettingsOwnUploadKey},
          {kSettingsBuiltInStoreKey, kSettingsOwnStoreKey},
          {kSettingsBuiltInReportKey, kSettingsOwnReportKey}}) {
        const size_t at = info.find("<string>" + from + "</string>");
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            info.replace(at + 8, from.size(), to);
        }
    }
    std::ofstream(content + "/Info.plist", std::ios::binary | std::ios::trunc) << info;
    return content;
}

TEST(AnalyticsSettingsE2ETest, TheShippedBundleNamesTheBuiltInKeysAndItsIdentity) {
    EXPECT_EQ(SettingsShippedInfo("AnalyticsUploadKey"), kSettingsBuiltInUploadKey);
    EXPECT_EQ(SettingsShippedInfo("AnalyticsStoreKey"), kSettingsBuiltInStoreKey);
    EXPECT_EQ(SettingsShippedInfo("KelvraReportKey"), kSettingsBuiltInReportKey);
    EXPECT_EQ(SettingsShippedInfo("CFBundleExecutable"), "halvorn");
    EXPECT_FALSE(SettingsShippedInfo("CFBundleIdentifier").empty());
}

// A bundle naming keys of its own: the analytics server reads the query enciphered with its upload
// key and answers with its store key, which the client deciphers and keeps the strategy under; the
// report server deciphers the small client's reports with its report key.
TEST(AnalyticsSettingsE2ETest, BothClientsUseTheKeysTheBundleNames) {
    testsupport::TempDir dir;
    const std::string content = SettingsContentWithOwnKeys(dir);
    AnalyticsHttpPeer analytics(kSettingsOwnUploadKey, kSettingsOwnStoreKey);
    KelvraPeer reports(kSettingsOwnReportKey);
    ASSERT_TRUE(analytics.StartThread());
    ASSERT_TRUE(reports.StartThread());
    analytics.SetDefaultScript(SettingsStrategy(""));
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";
    e2e::Started started =
        e2e::StartHalvorn(dir, {"--content", content, "--headless", "--fixed-step", "16", "--seed", "1",
                                "--analytics-server", "127.0.0.1:" + std::to_string(analytics.Port()),
                                "--report-server", "127.0.0.1:" + std::to_string(reports.Port())});
    // The stored strategy is read while the game runs: later answers and the exit may store it
    // anew, and this test is about the key it is stored under, not about which copy stays.
    std::vector<e2e::AnalyticsRow> rows;
    const bool done = e2e::WaitUntil([&] {
        bool reported = false;
        for (const KelvraPeer::Logged& request : reports.Requests()) {
            reported = reported || request.decoded;
        }
        if (rows.empty()) {
            rows = e2e::AnalyticsRows(dbPath, kSettingsStrategyType);
        }
        return reported && !rows.empty();
    });
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(started);
    analytics.Stop();
    reports.Stop();
    ASSERT_TRUE(done) << result.err;

    const std::vector<AnalyticsHttpPeer::Logged> requests = analytics.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests[0].decoded) << requests[0].problem;
    EXPECT_EQ(requests[0].request.cmd, 200);
    for (const KelvraPeer::Logged& request : reports.Requests()) {
        EXPECT_TRUE(request.decoded) << request.problem;
    }
    // The stored strategy is enciphered with the bundle's store key.
    ASSERT_EQ(rows.size(), 1u);
    std::string plain;
    try {
        plain = testpeers::AnalyticsPeerCipher::DesDecrypt(rows[0].data, kSettingsOwnStoreKey);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_NE(plain.find("queryInterval"), std::string::npos);
    EXPECT_EQ(e2e::CountLines(result.err, "is not 8 ASCII characters"), 0u) << result.err;
}

struct SettingsStoredEvent {
    std::string name;
    std::string value;
};

std::vector<SettingsStoredEvent> SettingsStoredEvents(const std::string& dbPath) {
    std::vector<SettingsStoredEvent> events;
    for (const e2e::AnalyticsRow& row : e2e::AnalyticsRows(dbPath, kSettingsEventType)) {
        try {
            const auto fields = AnalyticsPeerReader::ParseAll(
                testpeers::AnalyticsPeerCipher::DesDecrypt(row.data, kSettingsBuiltInStoreKey));
            events.push_back(
                {AnalyticsPeerReader::BytesAt(fields, 2), AnalyticsPeerReader::BytesAt(fields, 6)});
        } catch (const std::exception&) {
        }
    }
    return events;
}

// A first run keeps a strategy whose addresses name another server; the next run's flag still
// sends every exchange to the test server, and nothing ever reaches the other one. The requests
// carry the bundle's identifier, and the launch event (kept in the store by the exit) the window's
// size.
TEST(AnalyticsSettingsE2ETest, TheFlagsServerWinsOverAStoredStrategysAddresses) {
    testsupport::TempDir dir;
    AnalyticsHttpPeer test(kSettingsBuiltInUploadKey, kSettingsBuiltInStoreKey);
    AnalyticsHttpPeer other(kSettingsBuiltInUploadKey, kSettingsBuiltInStoreKey);
    ASSERT_TRUE(test.StartThread());
    ASSERT_TRUE(other.StartThread());
    test.SetDefaultScript(SettingsStrategy(other.Url()));
    other.SetDefaultScript(SettingsStrategy(other.Url()));
    const std::string server = "127.0.0.1:" + std::to_string(test.Port());
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";

    // The first run: the answer names the other server; the exchanges after it go to the test
    // server all the same.
    e2e::Started first = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--analytics-server", server}));
    const bool stored = e2e::WaitUntil([&] {
        return test.Requests().size() >= 2 && !e2e::AnalyticsRows(dbPath, kSettingsStrategyType).empty();
    });
    e2e::SignalHalvorn(first, SIGTERM);
    const e2e::RunResult firstResult = e2e::WaitHalvorn(first);
    ASSERT_TRUE(stored) << firstResult.err;
    const size_t before = test.Requests().size();

    // The second run starts on the stored strategy; its launch event comes 5 s after enabling and
    // the exit keeps it in the store. The module is switched on and the query sent on the client's
    // own threads: the run holds before 5 s until both have happened, however slow the threads.
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = {
        {300, dir.Path() + "/queried", [&] {
             return e2e::OutputHas(started, "Analytics: event module on") && test.Requests().size() > before;
         }}};
    const std::string script = dir.Write("second.txt", e2e::WithHolds("500 quit\n", holds));
    started = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                                                script, "--analytics-server", server}));
    const e2e::RunResult second = e2e::WaitHalvornReleasing(started, holds);
    ASSERT_EQ(second.status, 0) << second.err;
    const bool asked = test.WaitForRequests(before + 1, std::chrono::seconds(60));
    test.Stop();
    other.Stop();
    EXPECT_TRUE(asked) << second.err;
    EXPECT_TRUE(other.Requests().empty()) << other.Requests().size() << " requests reached the other server";

    const std::vector<AnalyticsHttpPeer::Logged> requests = test.Requests();
    bool queriedAgain = false;
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i].decoded) << requests[i].problem;
        EXPECT_EQ(AnalyticsPeerReader::BytesAt(requests[i].request.package, 13),
                  SettingsShippedInfo("CFBundleIdentifier"));
        queriedAgain = queriedAgain || (i >= before && requests[i].request.cmd == 200);
    }
    EXPECT_TRUE(queriedAgain);

    bool launched = false;
    for (const SettingsStoredEvent& event : SettingsStoredEvents(dbPath)) {
        if (event.name == "vesk_applaunched") {
            launched = true;
            // "960*640", its "*" escaped as the value's pieces are.
            EXPECT_NE(("&" + event.value + "&").find("&A17=960%2A640&"), std::string::npos) << event.value;
        }
    }
    EXPECT_TRUE(launched) << second.err;
}

// Every stored row, of any type.
size_t SettingsStoredRows(const std::string& dbPath) {
    size_t rows = 0;
    for (int type : {0, 1, 2, 3, 5, 200, 201, 202, 203}) {
        rows += e2e::AnalyticsRows(dbPath, type).size();
    }
    return rows;
}

// While the server is out of reach, each trip to the background leaves its exit event in the store;
// 400 trips, which leave far more than the default limit of 200 rows, leave no more than it.
TEST(AnalyticsSettingsE2ETest, TripsToTheBackgroundWithTheServerAwayKeepTheStoreWithinItsLimit) {
    testsupport::TempDir dir;
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";
    std::string server;
    {
        // A first run keeps a strategy that switches the event module on at the next start.
        AnalyticsHttpPeer peer(kSettingsBuiltInUploadKey, kSettingsBuiltInStoreKey);
        ASSERT_TRUE(peer.StartThread());
        peer.SetDefaultScript(SettingsStrategy(""));
        server = "127.0.0.1:" + std::to_string(peer.Port());
        e2e::Started first = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed",
                                                               "1", "--analytics-server", server}));
        const bool stored =
            e2e::WaitUntil([&] { return !e2e::AnalyticsRows(dbPath, kSettingsStrategyType).empty(); });
        e2e::SignalHalvorn(first, SIGTERM);
        const e2e::RunResult result = e2e::WaitHalvorn(first);
        peer.Stop();
        ASSERT_TRUE(stored) << result.err;
    }
    // The peer is gone: its port refuses every exchange.
    std::string trips;
    int frame = 100;
    for (int trip = 0; trip < 400; ++trip, frame += 4) {
        trips += std::to_string(frame) + " resign-active\n" + std::to_string(frame + 2) + " become-active\n";
    }
    trips += std::to_string(frame + 10) + " quit\n";
    // The kept strategy switches the event module on from a thread of the client's: the run holds
    // before the first trip until it has.
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = {
        {99, dir.Path() + "/recording",
         [&started] { return e2e::OutputHas(started, "Analytics: event module on"); }}};
    started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                        dir.Write("trips.txt", e2e::WithHolds(trips, holds)), "--analytics-server", server}));
    const e2e::RunResult second = e2e::WaitHalvornReleasing(started, holds);
    ASSERT_EQ(second.status, 0) << second.err;
    size_t exits = 0;
    for (const SettingsStoredEvent& event : SettingsStoredEvents(dbPath)) {
        exits += event.name == "vesk_appexited" ? 1 : 0;
    }
    EXPECT_GT(exits, 100u) << "the trips left their events";
    EXPECT_LE(SettingsStoredRows(dbPath), 200u);
    EXPECT_GT(e2e::CountLines(second.err, "ERROR: the store holds"), 0u) << exits << " exit events";
}

// A server whose answer runs on past the cap: the game drops it with a log line, keeps nothing of
// it and plays on until it is told to stop.
TEST(AnalyticsSettingsE2ETest, AnAnswerOverTheCapIsDroppedAndTheGamePlaysOn) {
    testsupport::TempDir dir;
    AnalyticsHttpPeer peer(kSettingsBuiltInUploadKey, kSettingsBuiltInStoreKey);
    ASSERT_TRUE(peer.StartThread());
    AnalyticsHttpPeer::Script flood;
    flood.mode = AnalyticsHttpPeer::Mode::kRawBytes;
    flood.raw = std::string(4u << 20, 'x');
    peer.SetDefaultScript(flood);
    e2e::Started started =
        e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                          "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    const bool dropped =
        e2e::WaitForOutput(started, "ERROR: the answer is longer than 1048576 bytes, dropped");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(started);
    peer.Stop();
    ASSERT_TRUE(dropped) << result.err;
    EXPECT_EQ(e2e::CountLines(result.err, "Shell: signal 15, ending"), 1u) << "still running when stopped";
    EXPECT_TRUE(
        e2e::AnalyticsRows(dir.Path() + "/home/Documents/.analytics.db", kSettingsStrategyType).empty());
}

} // namespace

} // namespace AnalyticsSettingsE2ETestCases
