// Whole-program test of the crash upload: a run whose server switched the crash module on is ended
// by a fatal signal; the next start sends the user information with its crash counters, the crash
// record and the crash statistics event, and keeps the record, marked uploaded, once the server took
// it; a third start sends no crash again.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerTestBytes.h"
#include "CrashE2ESupport.h"
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <string>
#include <vector>

namespace CrashUploadE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerReader;

// The frame 65 s after the client is enabled, which the program does within its first half second,
// in a run whose clock steps 40 ms from its second step on.
const int kUploadE2EFrameAt65s = e2e::LongStepFrame(0, 65000 + 500);

// The requests of a command, from index from on.
std::vector<AnalyticsHttpPeer::Logged> UploadE2ERequests(const AnalyticsHttpPeer& peer, size_t from,
                                                         int64_t cmd) {
    std::vector<AnalyticsHttpPeer::Logged> out;
    const std::vector<AnalyticsHttpPeer::Logged> requests = peer.Requests();
    for (size_t i = from; i < requests.size(); ++i) {
        if (requests[i].decoded && requests[i].request.cmd == cmd) {
            out.push_back(requests[i]);
        }
    }
    return out;
}

std::string UploadE2ECommands(const AnalyticsHttpPeer& peer) {
    std::string commands;
    for (const AnalyticsHttpPeer::Logged& logged : peer.Requests()) {
        commands += (logged.decoded ? std::to_string(logged.request.cmd) : logged.problem) + " ";
    }
    return commands;
}

// The stored crash records' counts (tag 13 of each record, deciphered with the store key).
std::vector<int64_t> UploadE2EStoredCounts(const std::string& dbPath) {
    std::vector<int64_t> counts;
    for (const e2e::AnalyticsRow& row : e2e::AnalyticsRows(dbPath, crashe2e::kRecordType)) {
        const auto fields = AnalyticsPeerReader::ParseAll(
            testpeers::AnalyticsPeerCipher::DesDecrypt(row.data, crashe2e::kStoreKey));
        counts.push_back(AnalyticsPeerReader::IntegerAt(fields, 13));
    }
    return counts;
}

TEST(CrashUploadE2ETest, TheStartAfterACrashUploadsItOnceWithTheUserInformationAndTheStatistics) {
    testsupport::TempDir dir;
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";
    AnalyticsHttpPeer peer(crashe2e::kUploadKey, crashe2e::kStoreKey);
    ASSERT_TRUE(peer.StartThread());
    peer.SetDefaultScript(crashe2e::CommonStrategy());
    // Crash uploads are taken: a plain answer of their command with result 0.
    AnalyticsHttpPeer::Script taken;
    taken.answer.cmd = 206;
    peer.SetCommandScript(206, taken);
    const std::string server = "127.0.0.1:" + std::to_string(peer.Port());

    // The server's strategy switches the crash module on; then the run is ended by SIGSEGV.
    e2e::Started crashing = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--analytics-server", server}));
    const bool captureOn = e2e::WaitForOutput(crashing, "Analytics: crash capture on");
    e2e::SignalHalvorn(crashing, captureOn ? SIGSEGV : SIGTERM);
    const e2e::RunResult crashed = e2e::WaitHalvorn(crashing);
    ASSERT_TRUE(captureOn) << crashed.err;
    ASSERT_EQ(crashed.status, 128 + SIGSEGV) << crashed.err;
    EXPECT_TRUE(UploadE2ERequests(peer, 0, 206).empty()) << "nothing waited in the first run";

    // The next start: a trip to the background at 65 virtual seconds would take a waiting real-time
    // batch along with the exit event, so the batch that carries the statistics alone left before.
    // Away, the clock goes back to 16 ms steps. The client works on threads of its own while the
    // game's steps cost little real time, so the run holds twice: at 4 s, until the kept strategy has
    // switched both modules on and the server has answered the strategy query; and just before 65 s,
    // until the peer has the user information, the crash upload and the statistics.
    const size_t before = peer.Requests().size();
    const std::string away = std::to_string(kUploadE2EFrameAt65s);
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = {
        {e2e::LongStepFrame(0, 4000), dir.Path() + "/started",
         [&] {
             return e2e::OutputHas(started, "Analytics: crash capture on") &&
                    e2e::OutputHas(started, "Analytics: event module on") &&
                    !UploadE2ERequests(peer, before, 200).empty();
         }},
        {kUploadE2EFrameAt65s - 1, dir.Path() + "/uploaded", [&] {
             bool statistics = false;
             for (const AnalyticsHttpPeer::Logged& batch : UploadE2ERequests(peer, before, 11)) {
                 for (const testpeers::AnalyticsPeerEvent& event : batch.events) {
                     statistics = statistics || event.eventName == "vesk_CrashStatistics";
                 }
             }
             return statistics && !UploadE2ERequests(peer, before, 110).empty() &&
                    !UploadE2ERequests(peer, before, 206).empty();
         }}};
    const std::string script = dir.Write(
        "away.txt", e2e::WithHolds(e2e::LongStepLine(0) + away + " resign-active\n" + away + " step 16\n" +
                                       std::to_string(kUploadE2EFrameAt65s + 300) + " quit\n",
                                   holds));
    started = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                                                script, "--analytics-server", server}));
    const e2e::RunResult second = e2e::WaitHalvornReleasing(started, holds);
    ASSERT_EQ(second.status, 0) << second.err;

    const std::vector<AnalyticsHttpPeer::Logged> userInfo = UploadE2ERequests(peer, before, 110);
    ASSERT_FALSE(userInfo.empty()) << UploadE2ECommands(peer) << "\n" << second.err;
    ASSERT_TRUE(userInfo[0].userInfo.has_value()) << userInfo[0].userInfoProblem;
    std::map<std::string, std::string> counters(userInfo[0].userInfo->values.begin(),
                                                userInfo[0].userInfo->values.end());
    EXPECT_EQ(counters["CrashCount"], "1");

    const std::vector<AnalyticsHttpPeer::Logged> uploads = UploadE2ERequests(peer, before, 206);
    ASSERT_EQ(uploads.size(), 1u) << UploadE2ECommands(peer) << "\n" << second.err;
    ASSERT_TRUE(uploads[0].crashes.has_value()) << uploads[0].crashesProblem;
    ASSERT_EQ(uploads[0].crashes->size(), 1u);
    const testpeers::AnalyticsPeerCrash& crash = uploads[0].crashes->front();
    EXPECT_EQ(crash.exceptionType, "SIGSEGV");
    EXPECT_EQ(crash.count, 0);
    EXPECT_EQ(crash.crashType, "100");
    ASSERT_NE(crash.Attachment("crash.log"), nullptr);
    EXPECT_EQ(crash.Attachment("crash.log")->rfind("Hardware Model: ", 0), 0u)
        << *crash.Attachment("crash.log");

    bool statistics = false;
    for (const AnalyticsHttpPeer::Logged& batch : UploadE2ERequests(peer, before, 11)) {
        bool exited = false;
        bool here = false;
        for (const testpeers::AnalyticsPeerEvent& event : batch.events) {
            exited = exited || event.eventName == "vesk_appexited";
            if (event.eventName == "vesk_CrashStatistics") {
                here = true;
                EXPECT_NE(event.eventValue.find("CrashCount=1"), std::string::npos) << event.eventValue;
            }
        }
        if (here) {
            EXPECT_FALSE(exited) << "the statistics left within 65 virtual seconds";
            statistics = true;
        }
    }
    EXPECT_TRUE(statistics) << UploadE2ECommands(peer) << "\n" << second.err;
    // Taken by the server in merge mode: the record stays, marked uploaded, to count later repeats.
    EXPECT_EQ(UploadE2EStoredCounts(dbPath), std::vector<int64_t>{1});

    // A third start finds nothing waiting: the user information goes, and with it the decision
    // that no crash waits (a crash upload would follow it at once); the run goes on well past it, to 48
    // virtual seconds, holding at 47 s until the peer has it.
    const size_t third = peer.Requests().size();
    const std::vector<e2e::HoldRelease> informing = {
        {e2e::LongStepFrame(0, 47000), dir.Path() + "/informed",
         [&] { return !UploadE2ERequests(peer, third, 110).empty(); }}};
    const std::string later =
        dir.Write("later.txt", e2e::WithHolds(e2e::LongStepLine(0) +
                                                  std::to_string(e2e::LongStepFrame(0, 48000)) + " quit\n",
                                              informing));
    e2e::Started again = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                           "--script", later, "--analytics-server", server}));
    const e2e::RunResult last = e2e::WaitHalvornReleasing(again, informing);
    const bool informed = !UploadE2ERequests(peer, third, 110).empty();
    peer.Stop();
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_TRUE(informed) << UploadE2ECommands(peer) << "\n" << last.err;
    EXPECT_TRUE(UploadE2ERequests(peer, third, 206).empty()) << UploadE2ECommands(peer);
    EXPECT_EQ(UploadE2EStoredCounts(dbPath), std::vector<int64_t>{1});
}

} // namespace

} // namespace CrashUploadE2ETestCases
