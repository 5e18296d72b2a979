// Whole-program test of what a crash text tells after a run that lived a while: the capture was on
// from the start, the application went to the background and came back, and then a fatal signal
// ended it. The record the next start makes names the trip to the background, the network, and the
// crashed thread's callers through the game's own code.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCipher.h"
#include "CrashE2ESupport.h"
#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace CrashFactsE2ETestCases {

namespace {

using testpeers::AnalyticsHttpPeer;

// The crashed thread's frame lines in a crash text.
std::vector<std::string> CrashedThreadFrames(const std::string& text) {
    std::vector<std::string> frames;
    std::istringstream lines(text);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Thread ", 0) == 0) {
            inside = line.size() > 9 && line.compare(line.size() - 9, 9, " Crashed:") == 0;
            continue;
        }
        if (inside && line.empty()) {
            break;
        }
        if (inside) {
            frames.push_back(line);
        }
    }
    return frames;
}

TEST(CrashFactsE2ETest, ACrashAfterATripToTheBackgroundNamesItAndTheGamesCallers) {
    testsupport::TempDir dir;
    const std::string home = dir.Path() + "/home";
    const std::string dbPath = home + "/Documents/.analytics.db";
    const std::vector<std::string> run = {"--headless", "--fixed-step", "16", "--seed", "1"};

    // A first run takes the server's strategy, which switches the crash module on; it is kept.
    {
        AnalyticsHttpPeer peer(crashe2e::kUploadKey, crashe2e::kStoreKey);
        ASSERT_TRUE(peer.StartThread());
        peer.SetDefaultScript(crashe2e::CommonStrategy());
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--analytics-server", "127.0.0.1:" + std::to_string(peer.Port())});
        e2e::Started first = e2e::StartHalvorn(dir, e2e::With(args));
        const bool on = e2e::WaitForOutput(first, "Analytics: crash capture on");
        e2e::SignalHalvorn(first, SIGTERM);
        const e2e::RunResult ended = e2e::WaitHalvorn(first);
        peer.Stop();
        ASSERT_TRUE(on) << ended.err;
    }

    // The second run, without a server, has the capture on from the kept strategy at once; later it
    // goes to the background and comes back, and then it is ended by SIGSEGV.
    // The kept strategy switches the capture on from a thread of the client's: the run holds before
    // the trip until it has.
    const std::string hold = "290 hold " + dir.Path() + "/capturing\n";
    const std::string script = dir.Write("trip.txt", hold + "300 resign-active\n330 become-active\n");
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--script", script});
    e2e::Started second = e2e::StartHalvorn(dir, e2e::With(args));
    const bool on = e2e::WaitForOutput(second, "Analytics: crash capture on");
    dir.Write("capturing", "");
    const bool resigned = on && e2e::WaitForOutput(second, "Application will resign active");
    // The start's own activation comes first; the script's follows the resignation.
    const bool back =
        resigned && e2e::WaitUntil([&second] {
            std::ifstream in(second.errPath, std::ios::binary);
            const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t resign = err.find("Application will resign active");
            return resign != std::string::npos &&
                   err.find("Application did become active", resign) != std::string::npos;
        });
    e2e::SignalHalvorn(second, back ? SIGSEGV : SIGTERM);
    const e2e::RunResult crashed = e2e::WaitHalvorn(second);
    ASSERT_TRUE(on && resigned && back) << crashed.err;
    EXPECT_EQ(crashed.status, 128 + SIGSEGV) << crashed.err;
    // The capture was on before the trip: only a capture that follows the life cycle knows of it.
    EXPECT_LT(crashed.err.find("Analytics: crash capture on"),
              crashed.err.find("Application will resign active"));

    // The third start makes the record.
    e2e::Started third = e2e::StartHalvorn(dir, e2e::With(run));
    const bool stored = e2e::WaitForOutput(third, "Analytics: 1 pending crashes, 1 stored");
    e2e::SignalHalvorn(third, SIGTERM);
    const e2e::RunResult restarted = e2e::WaitHalvorn(third);
    ASSERT_TRUE(stored) << restarted.err;

    const std::vector<e2e::AnalyticsRow> rows = e2e::AnalyticsRows(dbPath, crashe2e::kRecordType);
    ASSERT_EQ(rows.size(), 1u);
    const std::string record = testpeers::AnalyticsPeerCipher::DesDecrypt(rows[0].data, crashe2e::kStoreKey);
    for (const char* fact : {"\nSDK enter background time: ", "\nSDK resume time: ",
                             "\nApp forground time : ", "\nNetwork Type: "}) {
        EXPECT_NE(record.find(fact), std::string::npos) << fact << "\n" << record;
    }

    // A signal sent from outside lands wherever the main thread is, often inside the C library or
    // the GL driver, which keep no frame pointers; so this only asks for the pc and a caller. How
    // deep a crash in the game's own code is walked is the in-process crash tests' matter.
    const std::vector<std::string> frames = CrashedThreadFrames(record);
    EXPECT_GE(frames.size(), 2u) << record;
}

} // namespace

} // namespace CrashFactsE2ETestCases
