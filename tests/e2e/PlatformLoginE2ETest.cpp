// Whole-program tests of the platform login: the game opens the messaging-app peer's login
// scheme, takes its answer as a launch URL and announces it (10/211 or 10/212), and an accepted
// login goes on to the game server with the app's open id and tokens; a wake-up from the app is
// announced as 10/350, also one kept from before the bridge was listening.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "MessagingAppPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>

namespace PlatformLoginE2ETestCases {

namespace {

// The URL-handler folder of the test: the peer (in this process) and the game (through its
// environment) meet there, and nothing reaches the user's own.
class Registry {
public:
    explicit Registry(const testsupport::TempDir& dir) : mPath(dir.Path() + "/registry") {
        setenv("HALVORN_URL_REGISTRY", mPath.c_str(), 1);
    }
    ~Registry() { unsetenv("HALVORN_URL_REGISTRY"); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    std::vector<std::string> Env() const { return {"HALVORN_URL_REGISTRY=" + mPath}; }

private:
    std::string mPath;
};

std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

std::string Int(uint32_t v) {
    return Le32(4) + Le32(v);
}

std::string Str(const std::string& s) {
    return Le32(static_cast<uint32_t>(s.size())) + s;
}

size_t Deliveries(const std::string& trace, const std::string& event) {
    size_t n = 0;
    for (const e2e::TraceLine& line : e2e::ParseTrace(trace)) {
        n += line.event == event ? 1 : 0;
    }
    return n;
}

TEST(PlatformLoginE2ETest, AnAcceptedZimoLoginIsSavedAndAnnounced) {
    testsupport::TempDir dir;
    Registry registry(dir);
    testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Zimo);
    testpeers::MessagingAnswer answer;
    answer.openId = "zimo-player";
    peer.SetAnswer(answer);
    ASSERT_TRUE(peer.Start());
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    // The app answers on a thread of its own, while the game, waiting in the background, steps
    // on: the run lasts until the game server took the login, then ends as a terminated
    // application does.
    const std::string trace = dir.Path() + "/trace.txt";
    e2e::Started started =
        e2e::StartHalvorn(dir,
                          e2e::With({"--headless", "--platform-login", "zimo", "--server",
                                     "127.0.0.1:" + std::to_string(server.Port()), "--trace-events", trace,
                                     "--frames", "1000000", "--fixed-step", "16", "--seed", "1"}),
                          registry.Env());
    const bool loggedIn = e2e::WaitForOutput(started, "SplashUIComp: logged in to the game server");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    ASSERT_TRUE(loggedIn) << run.err;
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    // The server login carries the app's open id, its access and pay tokens and the bundle's
    // channel.
    const std::vector<testpeers::GameServerPeerFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames[0].loginRead) << frames[0].problem;
    EXPECT_EQ(frames[0].head.openId, "zimo-player");
    EXPECT_EQ(frames[0].login.channelId, 10001u);
    const auto text = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(frames[0].login.tokens[0].value), "peer-access-token");
    EXPECT_EQ(text(frames[0].login.tokens[2].value), "peer-pay-token");
    ASSERT_EQ(peer.Received().size(), 1u) << run.err;
    EXPECT_EQ(peer.Received()[0],
              "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/com.corvane.corvane1000001?generalpastboard=1");
    const std::string events = dir.Read("trace.txt");
    EXPECT_GE(Deliveries(events, "10/211"), 1u) << run.err;
    EXPECT_EQ(Deliveries(events, "10/212"), 0u) << run.err;
    // The login record: platform 2 and the open id the app answered.
    const std::string record = dir.Read("home/Documents/NuboSDKAuth.dat");
    const std::string head = Int(0) + Str("") + Int(2) + Str("zimo-player");
    EXPECT_EQ(record.substr(0, head.size()), head) << run.err;
    const std::string defaults = dir.Read("home/Library/Preferences/UserDefaults.plist");
    EXPECT_NE(defaults.find("<key>current_openid</key>"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("<string>zimo-player</string>"), std::string::npos) << defaults;
}

// An app that answers as the exchange lays out (no nonce, the app's own archive layout) logs the
// player in on a pasteboard of the game's choosing before system version 7, also when it archives
// the answer's texts as mutable strings, and a second, late answer of the same login is read and
// ignored. The pasteboard the game made for the login is gone once the login is over.
TEST(PlatformLoginE2ETest, AnApprovedLoginOnEitherPasteboardIsTakenOnce) {
    const struct {
        const char* what;
        bool general;
        const char* knob;
        const char* request;
    } cases[] = {
        {"named pasteboard", false, "", "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/com.corvane.board."},
        {"named pasteboard, texts archived as mutable strings", false, "mutable",
         "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/com.corvane.board."},
        {"general pasteboard, answered twice", true, "twice",
         "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/com.corvane.corvane1000001?generalpastboard=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        Registry registry(dir);
        testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Zimo);
        peer.SetGeneralPasteboard(c.general);
        testpeers::MessagingAnswer answer;
        answer.openId = "zimo-player";
        answer.zimoLogin = c.knob;
        peer.SetAnswer(answer);
        ASSERT_TRUE(peer.Start());
        testpeers::GameServerPeer server;
        ASSERT_TRUE(server.StartThread());
        std::vector<std::string> env = registry.Env();
        env.push_back(std::string("HALVORN_SYSTEM_VERSION=") + (c.general ? "17.0" : "6.1"));
        const std::string trace = dir.Path() + "/trace.txt";
        e2e::Started started =
            e2e::StartHalvorn(dir,
                              e2e::With({"--headless", "--platform-login", "zimo", "--server",
                                         "127.0.0.1:" + std::to_string(server.Port()), "--trace-events",
                                         trace, "--frames", "1000000", "--fixed-step", "16", "--seed", "1"}),
                              env);
        const bool loggedIn = e2e::WaitForOutput(started, "SplashUIComp: logged in to the game server");
        // The late answer follows the first one; the game reads it on a thread of its own, so the run
        // ends once the game has said it ignores it.
        const bool allAnswered = peer.WaitAnswered(c.general ? 2 : 1, std::chrono::seconds(20));
        if (c.general) {
            e2e::WaitUntil([&started] {
                std::ifstream in(started.outPath);
                const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                return out.find("a login answer nobody waits for is ignored") != std::string::npos;
            });
        }
        e2e::SignalHalvorn(started, SIGTERM);
        const e2e::RunResult run = e2e::WaitHalvorn(started);
        ASSERT_TRUE(loggedIn) << run.err;
        EXPECT_TRUE(allAnswered) << run.err;
        ASSERT_EQ(peer.Received().size(), 1u) << run.err;
        EXPECT_EQ(peer.Received()[0].rfind(c.request, 0), 0u) << peer.Received()[0];
        EXPECT_EQ(testpeers::MessagingAppPeer::QueryValue(peer.Received()[0], "generalpastboard"),
                  c.general ? "1" : "0");
        const std::vector<testpeers::GameServerPeerFrame> frames = server.Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].head.openId, "zimo-player");
        const auto text = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
        EXPECT_EQ(text(frames[0].login.tokens[0].value), "peer-access-token");
        EXPECT_EQ(text(frames[0].login.tokens[2].value), "peer-pay-token");
        // No pasteboard the game made for the login stays.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/registry/pasteboards", error)) {
            EXPECT_NE(entry.path().filename().string().rfind("com.corvane.board.", 0), 0u) << entry.path();
        }
        EXPECT_FALSE(error) << error.message();
        const std::string events = dir.Read("trace.txt");
        EXPECT_GE(Deliveries(events, "10/211"), 1u) << run.err;
        EXPECT_EQ(Deliveries(events, "10/212"), 0u) << run.err;
        const std::string record = dir.Read("home/Documents/NuboSDKAuth.dat");
        const std::string head = Int(0) + Str("") + Int(2) + Str("zimo-player");
        EXPECT_EQ(record.substr(0, head.size()), head) << run.err;
        EXPECT_EQ(e2e::CountLines(run.out, "a login answer nobody waits for is ignored"), c.general ? 1u : 0u)
            << run.out;
    }
}

TEST(PlatformLoginE2ETest, AnUnansweredLoginFailsWhenTheGameIsActiveAgain) {
    testsupport::TempDir dir;
    Registry registry(dir);
    testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Zimo);
    testpeers::MessagingAnswer answer;
    answer.kind = testpeers::MessagingAnswer::Kind::Silence;
    peer.SetAnswer(answer);
    ASSERT_TRUE(peer.Start());
    // The login page presses the Zimo button once the logo has ended (frame 142); the app takes its
    // request on a thread of its own, and the run holds until it has.
    const std::vector<e2e::HoldRelease> holds = {e2e::SentHold(
        dir, "received", 152, "SplashUIComp: the start-up setting presses the Zimo login",
        [&peer] { return !peer.Received().empty(); })};
    const std::string script = dir.Write("script.txt", e2e::WithHolds("150 become-active\n", holds));
    const std::string trace = dir.Path() + "/trace.txt";
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With({"--headless", "--platform-login", "zimo", "--script", script, "--trace-events", trace,
                   "--frames", "154", "--fixed-step", "16", "--seed", "1"}),
        registry.Env(), holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(peer.WaitReceived(1, std::chrono::milliseconds(0))) << run.err;
    const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("trace.txt"));
    EXPECT_GE(e2e::FirstFrame(lines, "10/212", "Splash"), 150) << run.err;
    EXPECT_EQ(Deliveries(dir.Read("trace.txt"), "10/211"), 0u);
    // The failure is the unanswered login's (1001), the one the login page shows no text for.
    EXPECT_EQ(e2e::CountLines(run.err, "ZimoPlatform Login Fail!"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: "), 0u) << run.err;
}

TEST(PlatformLoginE2ETest, WakeupsAreAnnouncedAlsoOneKeptFromBeforeStartUp) {
    testsupport::TempDir dir;
    Registry registry(dir);
    // A saved Zimo login (flag 0, platform 2, open id "A1", no tokens) and the open id of a wake-up
    // that came before the bridge listened.
    dir.Write("home/Documents/NuboSDKAuth.dat",
              Int(0) + Str("") + Int(2) + Str("A1") + Int(0) + Str("") + Str("") + Str(""));
    dir.Write("home/Library/Preferences/UserDefaults.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<plist version=\"1.0\">\n<dict>\n\t<key>ShareCode</key>\n\t<string>early-friend</string>\n"
              "</dict>\n</plist>\n");
    const std::string script =
        dir.Write("script.txt", "4 open-url corvane1000001://zimo_m/wakeup?user_openid=late-friend\n");
    const std::string trace = dir.Path() + "/trace.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--script", script, "--trace-events", trace, "--frames", "8",
                                   "--fixed-step", "16", "--seed", "1"}),
                        registry.Env());
    ASSERT_EQ(run.status, 0) << run.err;
    // The kept wake-up goes out with the launch's own update, before the first world has an
    // entity to hear it; its report, made with it, shows it. The launch URL's is heard.
    const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("trace.txt"));
    EXPECT_EQ(e2e::Frames(lines, "10/350", "Splash"), std::vector<int>{4}) << run.err;
    // Both reports reach the small analytics client, which refuses them: a wake-up without a
    // message gives an event without a name.
    EXPECT_EQ(e2e::CountLines(run.err, "[ERROR]Failed to trace nil/empty event_id."), 2u) << run.err;
    const std::string defaults = dir.Read("home/Library/Preferences/UserDefaults.plist");
    EXPECT_EQ(defaults.find("ShareCode"), std::string::npos) << defaults;
}

} // namespace

} // namespace PlatformLoginE2ETestCases
