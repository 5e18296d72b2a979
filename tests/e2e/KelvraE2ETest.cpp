// Whole-program tests of the small analytics client: --report-server points it at a loopback
// report peer, which deciphers what the game posts; without a network the reports wait in the
// client's database; and the client's session numbers leave the game's seeded courses alone.

#include "E2ESupport.h"
#include "KelvraPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace KelvraE2ETestCases {

namespace {

using testpeers::KelvraPeer;

// The report key the demo bundle names, which is also the client's built-in default.
constexpr const char* kKelvraE2EKey = "7c3e9a14b05f62d8e1a4c97b3f08d25e";
// The demo bundle's Zimo app id, as the platform layer makes its key; it starts the client twice,
// and the Zimo login session, made at start-up, once more with the same key.
constexpr const char* kKelvraE2EDoubledKey = "\"ky\":\"Ikz1000001|Ikz1000001|Ikz1000001\"";

bool HasSessionEnvironment(const KelvraPeer::Logged& request) {
    for (size_t i = 0; i < request.events.size() && i < request.types.size(); ++i) {
        if (request.types[i] == 2) {
            return true;
        }
    }
    return false;
}

TEST(KelvraE2ETest, TheReportServerGetsTheSessionEnvironmentWithBothKeys) {
    testsupport::TempDir dir;
    KelvraPeer peer(kKelvraE2EKey);
    ASSERT_TRUE(peer.StartThread());
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--home", dir.Path() + "/home",
                        "--report-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    const bool reported = e2e::WaitUntil([&] {
        for (const KelvraPeer::Logged& request : peer.Requests()) {
            if (HasSessionEnvironment(request)) {
                return true;
            }
        }
        return false;
    });
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(started);
    peer.Stop();
    ASSERT_TRUE(reported) << result.err;

    bool checked = false;
    for (const KelvraPeer::Logged& request : peer.Requests()) {
        SCOPED_TRACE(request.plain);
        ASSERT_TRUE(request.decoded) << request.problem;
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/mstat/report");
        for (size_t i = 0; i < request.events.size() && i < request.types.size(); ++i) {
            const std::string& event = request.events[i];
            EXPECT_NE(event.find(kKelvraE2EDoubledKey), std::string::npos) << event;
            if (request.types[i] == 2 && !checked) {
                checked = true;
                EXPECT_NE(event.find("\"os\":2"), std::string::npos) << event;
                EXPECT_NE(event.find("\"sv\":\"1.1.0\""), std::string::npos) << event;
                // The window of the default device class, 960 x 640 pixels.
                EXPECT_NE(event.find("\"sr\":\"960x640\""), std::string::npos) << event;
            }
        }
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(e2e::CountLines(result.err, "Store event since no active network."), 0u);
}

TEST(KelvraE2ETest, WithoutANetworkTheReportsWaitInTheDatabase) {
    testsupport::TempDir dir;
    KelvraPeer peer(kKelvraE2EKey);
    ASSERT_TRUE(peer.StartThread());
    const std::string home = dir.Path() + "/home";
    const std::string dbPath = home + "/Documents/corvane_analysis.db";
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--home", home, "--network",
                        "none", "--report-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    // The database is read once the program has ended: a reader beside the writer could make it
    // wait. The quit lets the events already routed be written first.
    const bool routed = e2e::WaitForOutput(started, "Store event since no active network.");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(started);
    peer.Stop();
    ASSERT_TRUE(routed) << result.err;
    bool stored = false;
    for (const e2e::KelvraStoredEvent& row : e2e::KelvraStoredEvents(dbPath)) {
        stored = stored || std::regex_search(row.content, std::regex("\"et\"\\s*:\\s*2\\b"));
    }
    EXPECT_TRUE(stored) << result.err;
    EXPECT_TRUE(peer.Requests().empty());
    const std::vector<e2e::KelvraStoredEvent> rows = e2e::KelvraStoredEvents(dbPath);
    ASSERT_FALSE(rows.empty());
    for (const e2e::KelvraStoredEvent& row : rows) {
        EXPECT_EQ(row.status, 1) << row.content;
    }
    EXPECT_GE(e2e::CountLines(result.err, "Store event since no active network."), 1u);
}

// The first course the streamer placed ("SpawnLevel: Level/<course>.npCourse.bin") and the ones
// after it, in order.
std::vector<std::string> Courses(const std::string& log) {
    std::vector<std::string> courses;
    const std::string mark = "SpawnLevel: Level/";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t begin = at + mark.size();
        const size_t end = log.find(".npCourse.bin", begin);
        if (end == std::string::npos) {
            break;
        }
        courses.push_back(log.substr(begin, end - begin));
    }
    return courses;
}

// The client starts sessions (and draws their numbers) from the launch on: two runs of one seed,
// started seconds apart, still place the same courses and deliver the same events. 16 ms frames:
// a tap on the comic at frame 283 skips the intro, and the second course is placed before frame 363.
TEST(KelvraE2ETest, SeededRunsDrawTheSameCoursesWhateverTheSessionNumbers) {
    std::vector<std::string> courses[2];
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) {
            // Another second: a session number seeded from the time of day would differ now.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        testsupport::TempDir dir;
        const std::string tracePath = dir.Path() + "/events.txt";
        const std::string script =
            dir.Write("script.txt", "283 touch-down 1 600 300\n285 touch-up 1 600 300\n");
        const e2e::RunResult result =
            e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "7", "--frames",
                                            "373", "--script", script, "--trace-events", tracePath}));
        ASSERT_EQ(result.status, 0) << result.err;
        courses[run] = Courses(result.err);
        traces[run] = dir.Read("events.txt");
        EXPECT_GE(courses[run].size(), 2u) << result.err;
    }
    EXPECT_EQ(courses[0], courses[1]);
    EXPECT_EQ(traces[0], traces[1]);
}

} // namespace

} // namespace KelvraE2ETestCases
