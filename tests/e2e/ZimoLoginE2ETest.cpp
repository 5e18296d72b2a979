// Whole-program tests of a Zimo login that does not succeed: the app switch cancelled or answered
// without a token, and the app missing, where the login takes the web road, which has no login host
// to reach. Each is announced once as 10/212 and leaves no login record behind.

#include "E2ESupport.h"
#include "MessagingAppPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>

namespace ZimoLoginE2ETestCases {

size_t ZimoLoginDeliveries(const std::string& trace, const std::string& event) {
    size_t n = 0;
    for (const e2e::TraceLine& line : e2e::ParseTrace(trace)) {
        n += line.event == event ? 1 : 0;
    }
    return n;
}

TEST(ZimoLoginE2ETest, ARefusedOrImpossibleLoginIsAnnouncedOnceAndKeepsNothing) {
    const struct {
        const char* what;
        bool app;
        const char* answer;
        const char* knob;
        bool popup; // the login page shows a text (not for a cancel)
    } cases[] = {
        {"cancelled", true, "refuse:-4", "", false},
        {"no access token", true, "accept", "empty-token", true},
        {"app missing", false, "accept", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string registry = dir.Path() + "/registry";
        setenv("HALVORN_URL_REGISTRY", registry.c_str(), 1);
        std::unique_ptr<testpeers::MessagingAppPeer> peer;
        if (c.app) {
            peer = std::make_unique<testpeers::MessagingAppPeer>(testpeers::MessagingApp::Zimo);
            testpeers::MessagingAnswer answer;
            ASSERT_TRUE(testpeers::MessagingAnswer::Parse(c.answer, answer));
            answer.zimoLogin = c.knob;
            peer->SetAnswer(answer);
            ASSERT_TRUE(peer->Start());
        }
        const std::string trace = dir.Path() + "/trace.txt";
        e2e::Started started =
            e2e::StartHalvorn(dir,
                              e2e::With({"--headless", "--platform-login", "zimo", "--trace-events", trace,
                                         "--frames", "1000000", "--fixed-step", "16", "--seed", "1"}),
                              {"HALVORN_URL_REGISTRY=" + registry});
        const bool failed = e2e::WaitForOutput(started, "ZimoPlatform Login Fail!");
        e2e::SignalHalvorn(started, SIGTERM);
        const e2e::RunResult run = e2e::WaitHalvorn(started);
        peer.reset();
        unsetenv("HALVORN_URL_REGISTRY");
        ASSERT_TRUE(failed) << run.err;
        const std::string events = dir.Read("trace.txt");
        // Announced once: the login page hears it in one frame.
        EXPECT_EQ(e2e::Frames(e2e::ParseTrace(events), "10/212", "Splash").size(), 1u) << run.err;
        EXPECT_EQ(ZimoLoginDeliveries(events, "10/211"), 0u) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "ZimoPlatform Login Fail!"), 1u) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: ") > 0, c.popup) << run.err;
        EXPECT_EQ(dir.Read("home/Documents/NuboSDKAuth.dat"), "");
        EXPECT_EQ(dir.Read("home/Library/Preferences/UserDefaults.plist").find("current_openid"),
                  std::string::npos);
        if (!c.app) {
            EXPECT_NE(run.out.find("no web login"), std::string::npos) << run.out;
        }
    }
}

} // namespace ZimoLoginE2ETestCases
