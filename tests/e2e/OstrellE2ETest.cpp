// Whole-program tests of the Ostrell app's exchange: a login whose code reaches the game server,
// a refused one, a wake-up from a shared message, and the game's registration with the app.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "MessagingAppPeer.h"
#include "MessagingAppPeerOstrell.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>

namespace OstrellE2ETestCases {

namespace {

constexpr const char* kAppId = "ost2718281828";

// The URL-handler folder of the test, with the pasteboards inside it: the peer (in this process)
// and the game (through its environment) meet there.
class OstrellFolders {
public:
    explicit OstrellFolders(const testsupport::TempDir& dir) : mPath(dir.Path() + "/registry") {
        setenv("HALVORN_URL_REGISTRY", mPath.c_str(), 1);
        unsetenv("HALVORN_PASTEBOARDS");
    }
    ~OstrellFolders() { unsetenv("HALVORN_URL_REGISTRY"); }
    OstrellFolders(const OstrellFolders&) = delete;
    OstrellFolders& operator=(const OstrellFolders&) = delete;

    std::vector<std::string> Env() const { return {"HALVORN_URL_REGISTRY=" + mPath}; }
    std::string Boards() const { return mPath + "/pasteboards"; }

private:
    std::string mPath;
};

struct SystemVersion {
    explicit SystemVersion(const char* version) { setenv("HALVORN_SYSTEM_VERSION", version, 1); }
    ~SystemVersion() { unsetenv("HALVORN_SYSTEM_VERSION"); }
};

std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

size_t Count(const std::vector<e2e::TraceLine>& lines, const std::string& event) {
    size_t n = 0;
    for (const e2e::TraceLine& line : lines) {
        n += line.event == event ? 1 : 0;
    }
    return n;
}

// From system version 7 the login goes by URL, before it as an exchange on the pasteboards.
TEST(OstrellE2ETest, AnAcceptedLoginTakesTheCodeToTheGameServerAndRegistersTheGame) {
    for (const char* version : {"17.0", "6.1.3"}) {
        SCOPED_TRACE(version);
        const bool version7 = std::string(version) == "17.0";
        // The peer in this process reads the version from the environment, as the game does.
        const SystemVersion device(version);
        testsupport::TempDir dir;
        OstrellFolders folders(dir);
        std::vector<std::string> env = folders.Env();
        env.push_back(std::string("HALVORN_SYSTEM_VERSION=") + version);
        testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Ostrell);
        testpeers::MessagingAnswer answer;
        answer.authCode = "ostrell-code-7";
        peer.SetAnswer(answer);
        ASSERT_TRUE(peer.Start());
        testpeers::GameServerPeer server;
        ASSERT_TRUE(server.StartThread());
        const std::string trace = dir.Path() + "/trace.txt";
        e2e::Started started =
            e2e::StartHalvorn(dir,
                              e2e::With({"--headless", "--platform-login", "ostrell", "--server",
                                         "127.0.0.1:" + std::to_string(server.Port()), "--trace-events",
                                         trace, "--frames", "1000000", "--fixed-step", "16", "--seed", "1"}),
                              env);
        const bool loggedIn = e2e::WaitForOutput(started, "SplashUIComp: logged in to the game server");
        e2e::SignalHalvorn(started, SIGTERM);
        const e2e::RunResult run = e2e::WaitHalvorn(started);
        ASSERT_TRUE(loggedIn) << run.err;
        // The code travels in the login's fourth token field, the code's place in it.
        const std::vector<testpeers::GameServerPeerFrame> frames = server.Frames();
        ASSERT_FALSE(frames.empty());
        ASSERT_TRUE(frames[0].loginRead) << frames[0].problem;
        const auto text = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
        EXPECT_EQ(text(frames[0].login.tokens[3].value), "ostrell-code-7");
        ASSERT_GE(peer.Received().size(), 1u);
        const std::string asked = peer.Received()[0];
        if (version7) {
            EXPECT_EQ(asked.rfind(std::string("ostrell://app/") + kAppId + "/auth/?scope=", 0), 0u) << asked;
        } else {
            EXPECT_EQ(asked, std::string("ostrell://app/") + kAppId + "/sendreq/?");
        }
        EXPECT_GE(Count(e2e::ParseTrace(dir.Read("trace.txt")), "10/211"), 1u) << run.err;
        // The login record: flag 0, platform 1, no open id.
        const std::string record = dir.Read("home/Documents/NuboSDKAuth.dat");
        const std::string head = Le32(4) + Le32(0) + Le32(0) + Le32(4) + Le32(1) + Le32(0);
        EXPECT_EQ(record.substr(0, head.size()), head) << run.err;
        EXPECT_EQ(run.err.find("ostrell-code-7"), std::string::npos) << "the code never reaches the log";
        // The game registered itself with the app: its entry in the registry pasteboard.
        const std::optional<testpeers::ostrellpeer::Value> registry =
            testpeers::ostrellpeer::ReadBinaryList(dir.Read("registry/pasteboards/ostrell_register/content"));
        ASSERT_TRUE(registry.has_value());
        ASSERT_EQ(registry->dict.count(kAppId), 1u);
        EXPECT_EQ(registry->dict.at(kAppId).dict.at("appID").bytes, kAppId);
        EXPECT_FALSE(registry->dict.at(kAppId).dict.at("firstLaunchTime").bytes.empty());
    }
}

TEST(OstrellE2ETest, ARefusedLoginIsAnnouncedAndNothingIsSaved) {
    for (const char* refusal : {"refuse:-4", "refuse:-2"}) {
        SCOPED_TRACE(refusal);
        testsupport::TempDir dir;
        OstrellFolders folders(dir);
        testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Ostrell);
        testpeers::MessagingAnswer answer;
        ASSERT_TRUE(testpeers::MessagingAnswer::Parse(refusal, answer));
        peer.SetAnswer(answer);
        ASSERT_TRUE(peer.Start());
        testpeers::GameServerPeer server;
        ASSERT_TRUE(server.StartThread());
        const std::string trace = dir.Path() + "/trace.txt";
        // The run holds until the app has answered the login it was asked for.
        const std::vector<e2e::HoldRelease> holds = {
            e2e::SentHold(dir, "answered", 200, "SplashUIComp: the start-up setting presses the Ostrell login",
                          [&peer] { return !peer.Answered().empty(); })};
        const e2e::RunResult run = e2e::RunReleasing(
            dir,
            e2e::With({"--headless", "--platform-login", "ostrell", "--server",
                       "127.0.0.1:" + std::to_string(server.Port()), "--trace-events", trace, "--frames", "240",
                       "--fixed-step", "16", "--seed", "1", "--script",
                       dir.Write("script.txt", e2e::WithHolds("", holds))}),
            folders.Env(), holds);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("trace.txt"));
        EXPECT_GE(Count(lines, "10/212"), 1u) << run.err;
        EXPECT_EQ(Count(lines, "10/211"), 0u) << run.err;
        EXPECT_TRUE(server.Frames().empty());
        EXPECT_EQ(dir.Read("home/Documents/NuboSDKAuth.dat"), "");
    }
}

// The player opens the game from a message it had shared: the app leaves a 1010 exchange with the
// message's extension text and opens the game's scheme; the bridge announces the wake-up.
TEST(OstrellE2ETest, AWakeUpFromASharedMessageIsAnnounced) {
    testsupport::TempDir dir;
    OstrellFolders folders(dir);
    testpeers::MessagingAppPeer peer(testpeers::MessagingApp::Ostrell);
    ASSERT_TRUE(peer.Start());
    const std::optional<std::string> boards = testpeers::MessagingAppPeer::PasteboardDirectory();
    ASSERT_TRUE(boards.has_value());
    ASSERT_TRUE(testpeers::ostrellpeer::PutWakeup(kAppId, "message:MSG_RANK", "friend-9", *boards));
    const std::string script =
        dir.Write("script.txt", std::string("4 open-url ") + kAppId + "://platformId=ostrell\n");
    const std::string trace = dir.Path() + "/trace.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--script", script, "--trace-events", trace, "--frames", "8",
                                   "--fixed-step", "16", "--seed", "1"}),
                        folders.Env());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("trace.txt"));
    EXPECT_EQ(e2e::Frames(lines, "10/350", "Splash"), std::vector<int>{4}) << run.err;
    EXPECT_NE(run.err.find("OstrellInterface: opened from a message"), std::string::npos) << run.err;
    // The game consumed the exchange.
    EXPECT_EQ(dir.Read("registry/pasteboards/general/content"), "");
}

} // namespace

} // namespace OstrellE2ETestCases
