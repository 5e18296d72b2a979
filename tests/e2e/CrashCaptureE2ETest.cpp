// Whole-program test of the analytics client's crash capture: a run whose server switched the crash
// module on is ended by a fatal signal, and the next start, without any server, finds the crash
// waiting as one crash record.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerTestBytes.h"
#include "CrashE2ESupport.h"
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace CrashCaptureE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;
using testpeers::AnalyticsPeerReader;

// -1 when there is no file.
long long CrashE2EFileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

TEST(CrashCaptureE2ETest, ASignalledRunLeavesOneCrashRecordForTheNextStart) {
    testsupport::TempDir dir;
    const std::string home = dir.Path() + "/home";
    const std::string dbPath = home + "/Documents/.analytics.db";
    const std::string pendingPath = home + "/Documents/.analytics.crash";
    AnalyticsHttpPeer peer(crashe2e::kUploadKey, crashe2e::kStoreKey);
    ASSERT_TRUE(peer.StartThread());
    peer.SetDefaultScript(crashe2e::CommonStrategy());
    const std::string server = "127.0.0.1:" + std::to_string(peer.Port());

    // The server's strategy switches the crash module on; then the run is ended by SIGSEGV.
    e2e::Started crashing = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--analytics-server", server}));
    const bool captureOn = e2e::WaitForOutput(crashing, "Analytics: crash capture on");
    e2e::SignalHalvorn(crashing, captureOn ? SIGSEGV : SIGTERM);
    const e2e::RunResult crashed = e2e::WaitHalvorn(crashing);
    peer.Stop();
    ASSERT_TRUE(captureOn) << crashed.err;
    EXPECT_EQ(crashed.status, 128 + SIGSEGV) << crashed.err;
    // The dispatcher's own report is written as before the analytics capture hung off it.
    const std::string report = dir.Read("home/Log/crash.report");
    EXPECT_NE(report.find("Kind: signal\nSignal: 11\nName: SIGSEGV\n"), std::string::npos) << report;
    EXPECT_GT(CrashE2EFileSize(pendingPath), 0) << "the capture left nothing for the next start";
    EXPECT_TRUE(e2e::AnalyticsRows(dbPath, crashe2e::kRecordType).empty()) << "no record in the dying process";

    // The next start, with no server at all, turns it into a crash record.
    e2e::Started next = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1"}));
    const bool stored = e2e::WaitForOutput(next, "Analytics: 1 pending crashes, 1 stored");
    e2e::SignalHalvorn(next, SIGTERM);
    const e2e::RunResult restarted = e2e::WaitHalvorn(next);
    ASSERT_TRUE(stored) << restarted.err;

    const std::vector<e2e::AnalyticsRow> rows = e2e::AnalyticsRows(dbPath, crashe2e::kRecordType);
    ASSERT_EQ(rows.size(), 1u);
    const std::string record = testpeers::AnalyticsPeerCipher::DesDecrypt(rows[0].data, crashe2e::kStoreKey);
    const auto fields = AnalyticsPeerReader::ParseAll(record);
    EXPECT_EQ(AnalyticsPeerReader::BytesAt(fields, 0), "SIGSEGV");
    // kill() sends it: the code is SI_USER, 0.
    EXPECT_EQ(AnalyticsPeerReader::BytesAt(fields, 7), "0");
    EXPECT_EQ(AnalyticsPeerReader::IntegerAt(fields, 13), 0) << "count: not uploaded yet";
    EXPECT_NE(record.find("SIGSEGV,0"), std::string::npos) << "the crash text is attached";
    EXPECT_NE(record.find("Hardware Model: "), std::string::npos);
    EXPECT_EQ(record.find("=== crash text"), std::string::npos) << "the pending file's framing is not reported";
    EXPECT_EQ(CrashE2EFileSize(pendingPath), 0) << "the pending crash is taken once";
}

// A crash on the main thread reports its stack down to main, named, and on to the C library's start.
TEST(CrashCaptureE2ETest, AMainThreadCrashsStackReachesMainByName) {
    testsupport::TempDir dir;
    e2e::Started crashing = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1"}));
    const bool shown = e2e::WaitForOutput(crashing, "Shell: first frame presented");
    if (shown) {
        // To the main thread itself: a signal to the process may land on any of its threads.
        syscall(SYS_tgkill, crashing.pid, crashing.pid, SIGSEGV);
    } else {
        e2e::SignalHalvorn(crashing, SIGTERM);
    }
    const e2e::RunResult crashed = e2e::WaitHalvorn(crashing);
    ASSERT_TRUE(shown) << crashed.err;
    EXPECT_EQ(crashed.status, 128 + SIGSEGV) << crashed.err;
    const std::string report = dir.Read("home/Log/crash.report");
    const size_t main = report.find("(main+0x");
    ASSERT_NE(main, std::string::npos) << report;
    EXPECT_NE(report.find("__libc_start_main", main), std::string::npos) << report;
}

} // namespace

} // namespace CrashCaptureE2ETestCases
