// Whole-program test of the analytics client's events: a loopback server whose strategy switches
// the event module on gets the launch event in a real-time batch, and the exit event that a trip to
// the background leaves in the record store goes out with the next run's upload of stored records.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerTestBytes.h"
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace AnalyticsEventsE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerEvent;
using testpeers::AnalyticsPeerReader;

// The keys the demo bundle names, which are also the client's built-in defaults.
constexpr const char* kEventsE2EUploadKey = "Hq7vRk2m";
constexpr const char* kEventsE2EStoreKey = "Zt4pWc9s";
// The frame 65 s after the client is enabled, which the program does within its first half second,
// in a run whose clock steps 40 ms from its second step on.
const int kEventsE2EFrameAt65s = e2e::LongStepFrame(0, 65000 + 500);

// The upload rules of the common strategy: when stored records are sent.
enum class EventsE2EUploadRule {
    kStartAndEveryWrite = 0, // at start and after every store write
    kStartOnly = 2,
    kStartAndEnough = 3, // at start and when enough records wait
};

// A common strategy enabling modules 1 and 3 without addresses of their own; keys empty, DES and
// gzip, the upload rule, queries every 24 hours.
AnalyticsHttpPeer::Script EventsE2EAnswer(EventsE2EUploadRule rule) {
    const std::string ruleField = rule == EventsE2EUploadRule::kStartAndEveryWrite
                                      ? "2C"
                                      : "20 0" + std::to_string(static_cast<int>(rule));
    AnalyticsHttpPeer::Script script;
    script.answer.cmd = 300;
    script.answer.buffer = testpeers::AnalyticsPeerTestBytes(
        "09 00 02 0A 00 01 16 00 0B 0A 00 03 16 00 0B 1A 06 00 16 00 20 01 30 02 0B " + ruleField +
        " 30 18 46 00");
    return script;
}

// Whether a query text holds the piece "key=value".
bool EventsE2EHasPiece(const std::string& value, const std::string& piece) {
    return ("&" + value).find("&" + piece + "&") != std::string::npos;
}

struct EventsE2EStoredRow {
    int64_t id = 0;
    std::string name; // empty when the record does not read
    std::string value;
};

// The event records (type 2) in the record store, deciphered with the store key, oldest first.
std::vector<EventsE2EStoredRow> EventsE2EStored(const std::string& dbPath) {
    std::vector<EventsE2EStoredRow> rows;
    for (const e2e::AnalyticsRow& stored : e2e::AnalyticsRows(dbPath, 2)) {
        EventsE2EStoredRow row;
        row.id = stored.id;
        try {
            const auto fields = AnalyticsPeerReader::ParseAll(
                testpeers::AnalyticsPeerCipher::DesDecrypt(stored.data, kEventsE2EStoreKey));
            row.name = AnalyticsPeerReader::BytesAt(fields, 2);
            row.value = AnalyticsPeerReader::BytesAt(fields, 6);
        } catch (const std::exception&) {
        }
        rows.push_back(row);
    }
    return rows;
}

// The requests of a command that carried an event of the name, in order.
std::vector<AnalyticsPeerEvent> EventsE2ESent(const std::vector<AnalyticsHttpPeer::Logged>& requests,
                                              int64_t cmd, const std::string& name) {
    std::vector<AnalyticsPeerEvent> events;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        if (!logged.decoded || logged.request.cmd != cmd) {
            continue;
        }
        for (const AnalyticsPeerEvent& event : logged.events) {
            if (event.eventName == name) {
                events.push_back(event);
            }
        }
    }
    return events;
}

std::vector<std::string> EventsE2ECommands(const std::vector<AnalyticsHttpPeer::Logged>& requests) {
    std::vector<std::string> commands;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        commands.push_back(logged.decoded ? std::to_string(logged.request.cmd) : logged.problem);
    }
    return commands;
}

// The client's lines of a run's log: its problems and the store's.
std::string EventsE2EAnalyticsLines(const std::string& err) {
    std::istringstream in(err);
    std::string line;
    std::string lines;
    while (std::getline(in, line)) {
        if (line.find("ERROR: ") != std::string::npos || line.find("nalytics") != std::string::npos ||
            line.find("resign") != std::string::npos) {
            lines += line + "\n";
        }
    }
    return lines;
}

std::string EventsE2EJoin(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += (out.empty() ? "" : " ") + text;
    }
    return out;
}

TEST(AnalyticsEventsE2ETest, TheLaunchEventOfAFreshHomeLeavesInARealTimeBatchWithin65Seconds) {
    testsupport::TempDir dir;
    AnalyticsHttpPeer peer(kEventsE2EUploadKey, kEventsE2EStoreKey);
    ASSERT_TRUE(peer.StartThread());
    peer.SetDefaultScript(EventsE2EAnswer(EventsE2EUploadRule::kStartAndEnough));
    // A trip to the background at 65 s: a batch still waiting then would take the exit event along
    // (or be written to the store), so the batch that carries the launch event without it left
    // before, whenever its exchange ends on the real clock. Away, the clock goes back to 16 ms steps.
    // The game's steps cost far less real time than an exchange may take, so its clock holds twice:
    // at 4 s, before the launch event is recorded, until the server's strategy answer has switched
    // the event module on (the client says so in the log); and just before 65 s, until the peer has
    // the launch event.
    const std::string away = std::to_string(kEventsE2EFrameAt65s);
    e2e::Started run;
    const std::vector<e2e::HoldRelease> holds = {
        {e2e::LongStepFrame(0, 4000), dir.Path() + "/strategy",
         [&run] { return e2e::OutputHas(run, "Analytics: event module on"); }},
        {kEventsE2EFrameAt65s - 1, dir.Path() + "/go",
         [&peer] {
             for (const AnalyticsHttpPeer::Logged& logged : peer.Requests()) {
                 if (!EventsE2ESent({logged}, 11, "vesk_applaunched").empty()) {
                     return true;
                 }
             }
             return false;
         }},
    };
    const std::string script = dir.Write(
        "launch.txt", e2e::WithHolds(e2e::LongStepLine(0) + away + " resign-active\n" + away + " step 16\n" +
                                         std::to_string(kEventsE2EFrameAt65s + 300) + " quit\n",
                                     holds));
    run = e2e::StartHalvorn(dir,
                            e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                       "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    const e2e::RunResult result = e2e::WaitHalvornReleasing(run, holds);
    peer.Stop();
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<AnalyticsHttpPeer::Logged> requests = peer.Requests();
    std::vector<AnalyticsPeerEvent> launches;
    for (const AnalyticsHttpPeer::Logged& logged : requests) {
        EXPECT_TRUE(logged.eventsProblem.empty()) << logged.eventsProblem;
        const std::vector<AnalyticsPeerEvent> sent = EventsE2ESent({logged}, 11, "vesk_applaunched");
        if (!sent.empty()) {
            EXPECT_TRUE(EventsE2ESent({logged}, 11, "vesk_appexited").empty()) << "the batch left after 65 s";
            launches.insert(launches.end(), sent.begin(), sent.end());
        }
    }
    ASSERT_FALSE(launches.empty()) << EventsE2EJoin(EventsE2ECommands(requests)) << "\n" << result.err;
    for (const AnalyticsPeerEvent& launch : launches) {
        SCOPED_TRACE(launch.eventValue);
        EXPECT_EQ(launch.isSuccess, 1);
        EXPECT_TRUE(EventsE2EHasPiece(launch.eventValue, "A21=Y")) << "a fresh home is a new user";
        EXPECT_TRUE(EventsE2EHasPiece(launch.eventValue, "A45=Y")) << "and new with this version";
    }
}

// One run that goes to the background well after the server's strategy is in and quits before a
// real-time batch could leave: the exit event's rows in the store (ids), the peer's requests.
struct EventsE2EAway {
    std::vector<std::string> storedNames;
    std::vector<int64_t> exitRows;
    std::vector<AnalyticsHttpPeer::Logged> requests;
    e2e::RunResult result;
};

EventsE2EAway EventsE2ERunAway(const testsupport::TempDir& dir, AnalyticsHttpPeer& peer) {
    // No store write sends anything in this run. The run holds at 4 s until the strategy has switched
    // the event module on, so that the trip (at 54 virtual seconds) finds it on whatever the exchange
    // cost in real time; the quit still comes before the real-time batch's minute (away, the clock
    // goes back to 16 ms steps: 4.8 s to the quit).
    peer.SetDefaultScript(EventsE2EAnswer(EventsE2EUploadRule::kStartOnly));
    const std::string trip = std::to_string(e2e::LongStepFrame(0, 3401 * 16));
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = {
        {e2e::LongStepFrame(0, 4000), dir.Path() + "/strategy",
         [&started] { return e2e::OutputHas(started, "Analytics: event module on"); }}};
    const std::string away = dir.Write(
        "away.txt", e2e::WithHolds(e2e::LongStepLine(0) + trip + " resign-active\n" + trip + " step 16\n" +
                                       std::to_string(e2e::LongStepFrame(0, 3401 * 16) + 300) + " quit\n",
                                   holds));
    EventsE2EAway run;
    started =
        e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", away,
                                          "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    run.result = e2e::WaitHalvornReleasing(started, holds);
    for (const EventsE2EStoredRow& row : EventsE2EStored(dir.Path() + "/home/Documents/.analytics.db")) {
        run.storedNames.push_back(row.name);
        if (row.name == "vesk_appexited") {
            run.exitRows.push_back(row.id);
        }
    }
    run.requests = peer.Requests();
    return run;
}

// A trip to the background leaves the exit event stored and unsent; the next run uploads it at
// start.
TEST(AnalyticsEventsE2ETest, TheExitEventStaysStoredAndTheNextRunUploadsItAtStartUnderCommandOne) {
    testsupport::TempDir dir;
    AnalyticsHttpPeer peer(kEventsE2EUploadKey, kEventsE2EStoreKey);
    ASSERT_TRUE(peer.StartThread());
    const EventsE2EAway away = EventsE2ERunAway(dir, peer);
    ASSERT_EQ(away.result.status, 0) << away.result.err;
    ASSERT_FALSE(away.exitRows.empty()) << EventsE2EJoin(away.storedNames) << "\n"
                                        << EventsE2EJoin(EventsE2ECommands(away.requests)) << "\n"
                                        << EventsE2EAnalyticsLines(away.result.err);
    for (const EventsE2EStoredRow& row : EventsE2EStored(dir.Path() + "/home/Documents/.analytics.db")) {
        EXPECT_FALSE(row.name.empty()) << "row " << row.id << " reads as an event record";
    }
    for (const int64_t cmd : {1, 11, 207}) {
        EXPECT_TRUE(EventsE2ESent(away.requests, cmd, "vesk_appexited").empty()) << cmd;
    }

    // The next run's strategy lets stored records go at start.
    peer.SetDefaultScript(EventsE2EAnswer(EventsE2EUploadRule::kStartAndEnough));
    const size_t before = peer.Requests().size();
    e2e::Started second =
        e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                          "--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())}));
    auto later = [&] {
        const auto requests = peer.Requests();
        return std::vector<AnalyticsHttpPeer::Logged>(requests.begin() + static_cast<std::ptrdiff_t>(before),
                                                      requests.end());
    };
    e2e::WaitUntil([&] { return !EventsE2ESent(later(), 1, "vesk_appexited").empty(); });
    e2e::SignalHalvorn(second, SIGTERM);
    const e2e::RunResult result = e2e::WaitHalvorn(second);
    peer.Stop();
    const std::vector<AnalyticsPeerEvent> exits = EventsE2ESent(later(), 1, "vesk_appexited");
    ASSERT_FALSE(exits.empty()) << EventsE2EJoin(EventsE2ECommands(later())) << "\n" << result.err;
    // Only the event module takes part in the upload of stored records (the strategy leaves the
    // speed module off), so they travel as its own package under command 1, not in a 207 mix.
    EXPECT_TRUE(EventsE2ESent(later(), 207, "vesk_appexited").empty());
    EXPECT_EQ(exits.size(), away.exitRows.size());
    EXPECT_EQ(exits.front().isSuccess, 1);
}

} // namespace

} // namespace AnalyticsEventsE2ETestCases
