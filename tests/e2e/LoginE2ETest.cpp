// Whole-program tests of the login road: the login page replays a saved messaging-app login, logs in
// to the game-server peer and enters the game, or shows what went wrong: each refusal's text (and
// whether the saved login is gone), a server wait, a redirect to another server, a silent server, an
// unreachable one (then the maintenance notice from the HTTP peer), a platform failure and a
// kick-off; and the debug and first messaging-app logins. One short run per case, on a fixed step,
// with no login button pressed unless the case says so.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HttpTestPeer.h"
#include "MessagingAppPeer.h"
#include "TestSupport.h"
#include "URLRegistryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace LoginE2ETestCases {

namespace {

constexpr const char* kRecord = "home/Documents/NuboSDKAuth.dat";
constexpr const char* kOpenId = "road-player";
constexpr const char* kNoticePath = "/m/notice/index.xml";

bool HasRecord(const testsupport::TempDir& dir) {
    struct stat info {};
    return stat((dir.Path() + "/" + kRecord).c_str(), &info) == 0;
}

// The game's configuration (its Data element's inner XML) laid over the shipped one through the
// update folder; what it leaves out keeps the shipped value.
void LayConfig(const testsupport::TempDir& dir, const std::string& inner) {
    dir.Write("home/Library/Caches/Upgrade/Config/GameCore_Config.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data>\n" + inner + "</Data>\n");
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "Config/GameCore_Config.xml\n");
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += "[" + text + "]";
    }
    return out;
}

// A run of the login road against server (and redirect peers), with a saved Zimo login unless
// fresh; no login button is pressed unless autoLogin names one.
e2e::RunResult RunRoad(const testsupport::TempDir& dir, uint16_t serverPort, int frames,
                       std::vector<std::string> extraArgs = {}, std::vector<std::string> env = {},
                       const std::string& autoLogin = "", const std::vector<e2e::HoldRelease>& holds = {}) {
    std::vector<std::string> args = {"--headless",
                                     "--server",
                                     "127.0.0.1:" + std::to_string(serverPort),
                                     "--frames",
                                     std::to_string(frames),
                                     "--fixed-step",
                                     "16",
                                     "--seed",
                                     "1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    env.push_back("HALVORN_AUTO_LOGIN=" + autoLogin);
    e2e::Started started = e2e::StartHalvorn(dir, e2e::With(args), env);
    return e2e::WaitHalvornReleasing(started, holds);
}

size_t Logins(const testpeers::GameServerPeer& peer) {
    size_t n = 0;
    for (const testpeers::GameServerPeerFrame& frame : peer.Frames()) {
        n += frame.head.cmdId == 100 ? 1 : 0;
    }
    return n;
}

// Enough frames for the logo, the replay and the answer of a server on this machine.
constexpr int kRefusalFrames = 240;
constexpr int kDebugFrames = 400;
constexpr int kComicFrames = 900;
// After the logo (near frame 142) and the replay or the button the page presses by itself, and
// before the first line that needs the login's answer.
constexpr int kLoginSentFrame = 200;

// The arguments of a script that holds nothing but the holds.
std::vector<std::string> HoldingScript(const testsupport::TempDir& dir, const std::vector<e2e::HoldRelease>& holds) {
    return {"--script", dir.Write("holds.txt", e2e::WithHolds("", holds))};
}

// A hold at kLoginSentFrame until the server has answered (or, silent, read) the first login.
e2e::HoldRelease LoginHold(const testsupport::TempDir& dir, const testpeers::GameServerPeer& server) {
    return e2e::AnsweredSentHold(dir, "logged-in", kLoginSentFrame, e2e::kLoginSentLine, server, {{100, 1}});
}

// A hold at kLoginSentFrame until the messaging app pressed by the start-up setting has answered.
e2e::HoldRelease AppHold(const testsupport::TempDir& dir, testpeers::MessagingAppPeer& app, const std::string& name) {
    return e2e::SentHold(dir, "answered", kLoginSentFrame, "SplashUIComp: the start-up setting presses the " + name,
                         [&app] { return !app.Answered().empty(); });
}

// Taps at (x, y) on frame `at`, held three frames.
std::string TapAt(int at, int x, int y) {
    const std::string place = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(at) + " touch-down 1" + place + std::to_string(at + 3) + " touch-up 1" + place;
}

std::string ShotAt(int at, const std::string& path) {
    return std::to_string(at) + " screenshot " + path + "\n";
}

// The login page on the 960 x 640 screen with no Ostrell app: the Zimo button alone (400..560,
// 410..470) with its countdown under it (476..506), the guest button (370..590, 530..590); a
// one-button message box's confirm button, and a two-button box's first (316..444) and second
// (516..644) buttons on rows 414..478.
constexpr int kZimoX = 480, kZimoY = 440;
constexpr int kGuestX = 480, kGuestY = 560;
constexpr int kConfirmX = 426, kConfirmY = 424;
constexpr int kFirstButtonX = 380, kButtonsY = 446;

bool CoralAt(const e2e::Png& png, uint32_t x, uint32_t y) {
    return e2e::Near(e2e::PixelAt(png, x, y), e2e::kCoral, 16);
}

// An address opener first in the run's PATH that writes what it is asked to open to opened.txt,
// and a display for it: the game starts an opener only in a graphical session.
std::vector<std::string> WithFakeOpener(const testsupport::TempDir& dir) {
    const std::string opener =
        dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.Path() + "/opened.txt'\n");
    EXPECT_EQ(chmod(opener.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    return {"PATH=" + dir.Path() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"), "DISPLAY=:e2e"};
}

std::string Opened(const testsupport::TempDir& dir) {
    struct stat info {};
    return stat((dir.Path() + "/opened.txt").c_str(), &info) == 0 ? dir.Read("opened.txt") : std::string();
}

// The road of a server whose connection never completes, with a saved Zimo login and a notice
// address served by an HTTP peer: what the run left behind, read once the peers are gone.
struct NoticeRoad {
    e2e::RunResult run;
    size_t noticeRequests = 0;
    bool recordKept = false;
    std::string opened; // what the address opener was handed
    e2e::Png box;       // the notice box, when the run answered it
};

// The logo, the 10 s connect and the 8 s the notice may take.
constexpr int kNoticeWaitFrames = 140 + 625 + 520;
// The time-out near frame 770, the box's picture, a tap on its first button and a second tap that
// only finds the page if the first closed the box.
constexpr int kNoticeBoxFrames = 880;
// Within the notice's wait and before the box's picture: the run holds until the notice has been
// served, since the fetch answers in real time however fast the game's clock runs.
constexpr int kNoticeServedFrame = 790;

// serve sets up the notice address; the run ends after frames of 16 ms (or their time). With
// answerBox it takes a picture of the box and taps its first button, with the fake address opener
// first in its PATH.
template <typename Serve> NoticeRoad RunNoticeRoad(Serve serve, int frames, bool answerBox) {
    NoticeRoad road;
    testpeers::BlackHoleLoopbackPort server;
    testpeers::HttpTestPeer http;
    EXPECT_TRUE(http.Start());
    serve(http);
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    LayConfig(dir, "<GetNoticeUrl>" + http.Url(kNoticePath) + "</GetNoticeUrl>\n");
    const std::string box = dir.Path() + "/box.png";
    if (answerBox) {
        const e2e::HoldRelease served{kNoticeServedFrame, dir.Path() + "/served",
                                      [&http] { return http.Answered(kNoticePath) >= 1; }};
        const std::string script =
            dir.Write("script.txt", served.Line() + ShotAt(810, box) + TapAt(820, kFirstButtonX, kButtonsY) +
                                        TapAt(860, kFirstButtonX, kButtonsY));
        road.run = RunRoad(dir, server.Port(), frames, {"--script", script}, WithFakeOpener(dir), "", {served});
    } else {
        // Nothing is tapped: the clock steps 40 ms from the start, and the run ends at the same time.
        road.run = RunRoad(dir, server.Port(), e2e::LongStepFrame(0, 16 * frames),
                           {"--script", dir.Write("script.txt", e2e::LongStepLine(0))});
    }
    http.ReleaseHeld(kNoticePath);
    road.noticeRequests = http.Requests(kNoticePath);
    road.recordKept = HasRecord(dir);
    road.opened = Opened(dir);
    if (answerBox) {
        road.box = e2e::ReadPng(box);
    }
    return road;
}

// A maintenance notice naming url, after one for another platform; the second, with no
// attributes, is for everyone.
std::string NoticeListNaming(const std::string& url) {
    return testpeers::HttpTestPeer::NoticeListXml({{"", "android", "", "Not us", "For another platform", ""},
                                                   {"", "", "", "Maintenance", "Back at six", url}});
}

constexpr const char* kWebNoticeUrl = "http://127.0.0.1/status?token=secret#top";

// A notice naming a web address, its box answered with the first button and the run kept to the
// end of the notice's wait: the unreachable-server test reads the notice from it, the notice-box
// test what the button did. One run serves both within a test process.
const NoticeRoad& WebNoticeRoad() {
    static const NoticeRoad road = RunNoticeRoad(
        [](testpeers::HttpTestPeer& http) { http.SetBody(kNoticePath, NoticeListNaming(kWebNoticeUrl)); },
        kNoticeWaitFrames, true);
    return road;
}

struct Refusal {
    int32_t code;
    const char* serverText;
    const char* shown; // the box's text before the code in parentheses
    bool loggedOut;    // the saved login is gone
};

// One code of each row of the failure table; -14 with a text that is no address, or names a host
// that is none of the game's servers, is a refusal like any other.
TEST(LoginE2ETest, EachRefusalShowsItsTextAndLogsOutWhereItMust) {
    const Refusal cases[] = {
        {-13, "Closed for repairs", "Closed for repairs", true},
        {-12, "", "New accounts are closed for now.", true},
        {-11, "", "Too many new accounts right now: please try again later.", true},
        {-10, "", "Your login has expired: please log in again.", true},
        {-8, "", "This version is too old: please update the game.", true},
        {-5, "", "Your login could not be verified.", true},
        {-3, "", "Something is wrong with this account.", true},
        {-1, "", "This account was banned for cheating.", true},
        {-15, "", "Login failed.", false},
        {-4, "", "Login failed.", false},
        {-2, "", "Login failed.", true},
        {-14, "bad", "Login failed.", true},
        {-14, "192.0.2.1:8000", "Login failed.", true},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.serverText);
        testpeers::GameServerPeer server;
        server.RefuseLogin(c.code, c.serverText);
        ASSERT_TRUE(server.StartThread());
        testsupport::TempDir dir;
        dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
        const std::vector<e2e::HoldRelease> holds = {LoginHold(dir, server)};
        const e2e::RunResult run =
            RunRoad(dir, server.Port(), kRefusalFrames, HoldingScript(dir, holds), {}, "", holds);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Logins(server), 1u) << run.err;
        const std::vector<std::string> shown = e2e::DialogMessages(run.err);
        EXPECT_EQ(shown, std::vector<std::string>{std::string(c.shown) + "(" + std::to_string(c.code) + ")"})
            << run.err;
        EXPECT_EQ(HasRecord(dir), !c.loggedOut) << run.err;
        EXPECT_EQ(run.err.find("SplashUIComp: entering world"), std::string::npos) << run.err;
    }
}

// -16 keeps the login, shows the server's text and locks the login buttons for the server's wait.
TEST(LoginE2ETest, BusyServerLocksTheLoginForItsWait) {
    testpeers::GameServerPeer server;
    server.RefuseLogin(-16, "Busy", 30);
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    const std::vector<e2e::HoldRelease> holds = {LoginHold(dir, server)};
    const e2e::RunResult run = RunRoad(dir, server.Port(), kRefusalFrames, HoldingScript(dir, holds), {}, "", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::DialogMessages(run.err), std::vector<std::string>{"Busy(-16)"}) << run.err;
    EXPECT_TRUE(HasRecord(dir));
    EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the login of platform 2 is locked for 30 s"), 1u)
        << run.err;
}

// Accepted after a redirect: the first server sends the login to a second one on this machine, one
// of the configured servers, which accepts it; the opening comic (a first play) follows with the
// saved login kept and no message.
TEST(LoginE2ETest, RedirectedLoginIsAcceptedThere) {
    testpeers::GameServerPeer second;
    second.UseDemoAccount();
    ASSERT_TRUE(second.StartThread());
    testpeers::GameServerPeer first;
    first.RefuseLogin(-14, "127.0.0.1:" + std::to_string(second.Port()));
    ASSERT_TRUE(first.StartThread());
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    LayConfig(dir, "<Server><ZimoServer><HostInfo Host=\"127.0.0.1\" Port=\"" +
                       std::to_string(second.Port()) + "\" Timeout=\"20\"/></ZimoServer></Server>\n");
    // The first server's answer sends the login on (the redirect's login goes out a frame after it
    // is logged, the second server's address being literal), and the second's acceptance asks for
    // the account's data, which the comic follows.
    const std::vector<e2e::HoldRelease> holds = {
        LoginHold(dir, first),
        e2e::AnsweredSentHold(dir, "redirected", kLoginSentFrame + 6,
                              "SplashUIComp: the server sends the login to", second, {{100, 1}}),
        e2e::AccountAskedHold(dir, second, kLoginSentFrame + 12)};
    const e2e::RunResult run = RunRoad(dir, first.Port(), 320, HoldingScript(dir, holds), {}, "", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Logins(first), 1u);
    ASSERT_EQ(Logins(second), 1u) << run.err;
    EXPECT_EQ(second.Frames()[0].head.openId, kOpenId);
    // A first play: the comic.
    EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: entering world 9"), 1u) << run.err;
    EXPECT_EQ(Joined(e2e::DialogMessages(run.err)), "") << run.err;
    EXPECT_TRUE(HasRecord(dir));
}

// A server that takes the connection but never answers the login: after the 20 s request limit the
// login request fails (10002), which is a network error, not a time-out: no notice is asked for,
// and the saved login stays.
TEST(LoginE2ETest, SilentServerFailsTheLoginWithANetworkError) {
    testpeers::GameServerPeer server;
    server.SetNoReply(100);
    ASSERT_TRUE(server.StartThread());
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    LayConfig(dir, "<GetNoticeUrl>" + http.Url(kNoticePath) + "</GetNoticeUrl>\n");
    // The logo, then 20 s of silence from the login on.
    const std::vector<e2e::HoldRelease> holds = {LoginHold(dir, server)};
    const e2e::RunResult run =
        RunRoad(dir, server.Port(), 140 + 1250 + 30, HoldingScript(dir, holds), {}, "", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Logins(server), 1u);
    EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the game-server login failed with 10002"), 1u)
        << run.err;
    EXPECT_EQ(e2e::DialogMessages(run.err), std::vector<std::string>{"Network error. Please try again."}) << run.err;
    EXPECT_EQ(http.Requests(kNoticePath), 0u);
    EXPECT_TRUE(HasRecord(dir));
}

// A server whose connection never completes: the connect gives up after 10 s (10001), and the page
// asks the notice address for a maintenance notice; what the HTTP peer serves decides what the box
// says, and the platform's login is then locked for the first step of the growing wait (0 s).
TEST(LoginE2ETest, UnreachableServerFetchesTheNoticeOrTimesOut) {
    const std::string timeOut = "The server did not answer in time. Please try again.";
    enum class Serve { Notice, Slow, Broken, Cut };
    const struct {
        Serve serve;
        std::string shown;
    } cases[] = {
        {Serve::Notice, "Back at six"},
        {Serve::Slow, timeOut},
        {Serve::Broken, timeOut},
        {Serve::Cut, timeOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.serve));
        const std::string late =
            testpeers::HttpTestPeer::NoticeListXml({{"", "", "", "Late", "Too late", ""}});
        const auto serve = [&](testpeers::HttpTestPeer& http) {
            switch (c.serve) {
                case Serve::Notice:
                    http.SetBody(kNoticePath, NoticeListNaming(kWebNoticeUrl));
                    break;
                case Serve::Slow:
                    http.SetHeldBody(kNoticePath, late);
                    break;
                case Serve::Broken:
                    http.SetBody(kNoticePath, "this is not a notice list");
                    break;
                case Serve::Cut:
                    http.SetCutBody(kNoticePath, late, late.size() / 2);
                    break;
            }
        };
        // The served notice's run is the notice-box test's, whose taps on the box come after all
        // that this test reads.
        const NoticeRoad road =
            c.serve == Serve::Notice ? WebNoticeRoad() : RunNoticeRoad(serve, kNoticeWaitFrames, false);
        const e2e::RunResult& run = road.run;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the game-server login failed with 10001"), 1u)
            << run.err;
        EXPECT_EQ(road.noticeRequests, 1u);
        EXPECT_EQ(e2e::DialogMessages(run.err), std::vector<std::string>{c.shown}) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the login of platform 2 is locked for 0 s"), 1u)
            << run.err;
        EXPECT_TRUE(road.recordKept) << "a time-out keeps the saved login";
    }
}

// Platform failure 2002 (the login left unfinished in the app) goes back to the buttons with no
// message.
TEST(LoginE2ETest, PlatformFailure2002ShowsNothing) {
    testsupport::TempDir dir;
    testpeers::URLRegistryFolder registry;
    testpeers::MessagingAppPeer app(testpeers::MessagingApp::Ostrell);
    testpeers::MessagingAnswer answer;
    answer.kind = testpeers::MessagingAnswer::Kind::Refuse;
    answer.code = -2; // the app's "cancelled", which the bridge reports as 2002
    app.SetAnswer(answer);
    ASSERT_TRUE(app.Start());
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    // The run holds until the app has answered, so that its refusal comes before the run's end.
    const std::vector<e2e::HoldRelease> holds = {AppHold(dir, app, "Ostrell login")};
    const e2e::RunResult run = RunRoad(dir, server.Port(), kRefusalFrames, HoldingScript(dir, holds),
                                       {"HALVORN_URL_REGISTRY=" + registry.Path()}, "ostrell", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(app.Received().size(), 1u) << run.err;
    EXPECT_EQ(Logins(server), 0u);
    EXPECT_EQ(Joined(e2e::DialogMessages(run.err)), "") << run.err;
}

// A kick-off right after the accepted login logs the platform out: the page shows its buttons, and
// the next start has no saved login to replay.
TEST(LoginE2ETest, KickOffReturnsToTheButtonsAndIsNotReplayed) {
    testpeers::GameServerPeer server;
    server.UseDemoAccount();
    server.KickOffAfter(100, 1, -3);
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    const std::vector<e2e::HoldRelease> holds = {LoginHold(dir, server)};
    const e2e::RunResult run = RunRoad(dir, server.Port(), kRefusalFrames, HoldingScript(dir, holds), {}, "", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Logins(server), 1u);
    EXPECT_EQ(e2e::DialogMessages(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.find("SplashUIComp: entering world"), std::string::npos) << run.err;
    EXPECT_FALSE(HasRecord(dir)) << run.err;

    const e2e::RunResult again = RunRoad(dir, server.Port(), kRefusalFrames);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Logins(server), 1u) << again.err;
    EXPECT_EQ(again.err.find("SplashUIComp: replaying the saved login"), std::string::npos) << again.err;
}

// The debug button (offered with --debug-login) reaches the menu world, which starts an offline run,
// without a word to the game server.
TEST(LoginE2ETest, DebugButtonPlaysOffline) {
    const struct {
        const char* button;
        std::vector<std::string> args;
        std::vector<std::string> worlds; // built in this order
        int frames;
    } cases[] = {
        {"debug",
         {"--debug-login"},
         {"SplashUIComp: entering world 3", "WorldLoader: building world 3", "WorldLoader: building world 8"},
         kDebugFrames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        testpeers::GameServerPeer server;
        ASSERT_TRUE(server.StartThread());
        testsupport::TempDir dir;
        const e2e::RunResult run = RunRoad(dir, server.Port(), c.frames, c.args, {}, c.button);
        ASSERT_EQ(run.status, 0) << run.err;
        size_t at = 0;
        for (const std::string& world : c.worlds) {
            at = run.err.find(world, at);
            ASSERT_NE(at, std::string::npos) << world << "\n" << run.err;
        }
        EXPECT_EQ(server.FrameCount(), 0u) << run.err;
        EXPECT_EQ(Joined(e2e::DialogMessages(run.err)), "") << run.err;
    }
}

// A first Zimo login through the messaging app on a fresh home logs in to the game server with the
// app's open id and plays the comic (world 9), then enters the hall.
TEST(LoginE2ETest, FirstZimoLoginPlaysTheComicThenEntersTheHall) {
    testsupport::TempDir dir;
    testpeers::URLRegistryFolder registry;
    testpeers::MessagingAppPeer app(testpeers::MessagingApp::Zimo);
    testpeers::MessagingAnswer answer;
    answer.openId = "comic-player";
    app.SetAnswer(answer);
    ASSERT_TRUE(app.Start());
    testpeers::GameServerPeer server;
    server.UseDemoAccount();
    ASSERT_TRUE(server.StartThread());
    // The app's answer, then the login it brings and the account's data.
    std::vector<e2e::HoldRelease> holds = {AppHold(dir, app, "Zimo login")};
    for (const e2e::HoldRelease& hold : e2e::AccountHolds(dir, server, kLoginSentFrame + 30)) {
        holds.push_back(hold);
    }
    const e2e::RunResult run = RunRoad(dir, server.Port(), kComicFrames, HoldingScript(dir, holds),
                                       {"HALVORN_URL_REGISTRY=" + registry.Path()}, "zimo", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Logins(server), 1u) << run.err;
    EXPECT_EQ(server.Frames()[0].head.openId, "comic-player");
    const size_t comic = run.err.find("WorldLoader: building world 9");
    ASSERT_NE(comic, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WorldLoader: building world 3", comic), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WorldLoader: building world 3"),
              run.err.find("WorldLoader: building world 3", comic))
        << "the hall only after the comic";
    EXPECT_TRUE(HasRecord(dir));
}

// The guest button plays an offline run (world 8) without a word to the game server; the runner,
// never tapped, dies, the revive offer times out, and the run's end builds the login world (2),
// whose page shows its buttons again.
TEST(LoginE2ETest, GuestButtonPlaysAnOfflineRunAndReturnsToTheLoginPage) {
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    const std::string page = dir.Path() + "/again.png";
    // The run's world near frame 208, the revive offer timed out near 1248, the login world near
    // 1374 and its panel faded in by 1390.
    const std::string script = dir.Write("script.txt", TapAt(200, kGuestX, kGuestY) + ShotAt(1398, page));
    const e2e::RunResult run = RunRoad(dir, server.Port(), 1400, {"--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t run8 = run.err.find("WorldLoader: building world 8");
    ASSERT_NE(run8, std::string::npos) << run.err;
    const size_t died = run.err.find("GameAIComp: the runner died", run8);
    ASSERT_NE(died, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WorldLoader: building world 2", died), std::string::npos) << run.err;
    EXPECT_EQ(server.FrameCount(), 0u);
    EXPECT_EQ(Joined(e2e::DialogMessages(run.err)), "") << run.err;
    const e2e::Png png = e2e::ReadPng(page);
    ASSERT_TRUE(png.ok);
    e2e::ExpectSpots(png, {{"Zimo", 410, 420, e2e::kCoral}, {"guest", 380, 540, e2e::kCoral}}, "page again");
}

// -16 with a wait of 30 s: the Zimo button is disabled and the countdown under it runs down; a tap
// before the end sends nothing, and once it has run out the button is back and logs in again.
TEST(LoginE2ETest, BusyServerCountsDownAndOnlyThenTakesTheZimoButton) {
    testpeers::GameServerPeer server;
    server.RefuseLogin(-16, "Busy", 30);
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    const std::string early = dir.Path() + "/early.png";
    const std::string later = dir.Path() + "/later.png";
    const std::string freed = dir.Path() + "/freed.png";
    // Locked near frame 160 for 1875 frames; the second login goes out with the last tap.
    const std::vector<e2e::HoldRelease> holds = {
        LoginHold(dir, server), e2e::AnsweredHold(dir, "again", 2100, server, {{100, 2}})};
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds(TapAt(260, kConfirmX, kConfirmY) + ShotAt(300, early) + ShotAt(620, later) +
                                         TapAt(700, kZimoX, kZimoY) + ShotAt(2070, freed) +
                                         TapAt(2080, kZimoX, kZimoY),
                                     holds));
    const e2e::RunResult run = RunRoad(dir, server.Port(), 2150, {"--script", script}, {}, "", holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Logins(server), 2u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the login of platform 2 is locked for 30 s"), 2u)
        << run.err;

    const e2e::Png a = e2e::ReadPng(early);
    const e2e::Png b = e2e::ReadPng(later);
    const e2e::Png c = e2e::ReadPng(freed);
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    // Locked: the button's plate is dimmed and the countdown's night letters are under it, five
    // seconds apart in the two pictures.
    for (const e2e::Png* png : {&a, &b}) {
        EXPECT_FALSE(CoralAt(*png, 410, 420));
        EXPECT_GT(e2e::PixelsNear(*png, e2e::kNight, 400, 476, 560, 506, 24), 100u);
    }
    size_t changed = 0;
    for (uint32_t y = 476; y < 506; ++y) {
        for (uint32_t x = 400; x < 560; ++x) {
            changed += e2e::Near(e2e::PixelAt(a, x, y), e2e::PixelAt(b, x, y)) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 20u) << "the countdown did not move";
    // The tap in between neither logged in (its refusal's box would cover the page) nor renewed
    // the lock: the button is back, with no countdown under it.
    EXPECT_TRUE(CoralAt(c, 410, 420));
    EXPECT_LT(e2e::PixelsNear(c, e2e::kNight, 400, 476, 560, 506, 24), 10u);
}

// An unreachable server four times, each retry tapped once the last lock has run out: each
// time-out locks the Zimo login longer (0, 8, 18, then 28 s). With no notice address the time-out's
// box comes at once.
TEST(LoginE2ETest, RepeatedTimeOutsLockTheLoginLongerEachTime) {
    testpeers::BlackHoleLoopbackPort server;
    testsupport::TempDir dir;
    dir.Write(kRecord, e2e::SavedZimoLogin(kOpenId));
    LayConfig(dir, "<GetNoticeUrl></GetNoticeUrl>\n");
    // Each login times out 625 frames after its tap; each box is answered soon after, and the next
    // retry tapped once the box has faded out and the lock (0, 500, 1125 frames) has run out.
    const std::string script =
        dir.Write("script.txt", TapAt(800, kConfirmX, kConfirmY) + TapAt(830, kZimoX, kZimoY) +
                                    TapAt(1500, kConfirmX, kConfirmY) + TapAt(2000, kZimoX, kZimoY) +
                                    TapAt(2670, kConfirmX, kConfirmY) + TapAt(3790, kZimoX, kZimoY));
    const e2e::RunResult run = RunRoad(dir, server.Port(), 4450, {"--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "SplashUIComp: the game-server login failed with 10001"), 4u)
        << run.err;
    EXPECT_EQ(e2e::DialogMessages(run.err),
              std::vector<std::string>(4, "The server did not answer in time. Please try again."));
    std::vector<int> locks;
    const std::string lock = "SplashUIComp: the login of platform 2 is locked for ";
    for (size_t at = run.err.find(lock); at != std::string::npos; at = run.err.find(lock, at + 1)) {
        locks.push_back(std::atoi(run.err.c_str() + at + lock.size()));
    }
    EXPECT_EQ(locks, (std::vector<int>{0, 8, 18, 28})) << run.err;
    EXPECT_TRUE(HasRecord(dir));
}

// A time-out's maintenance notice that names an address: its box has two buttons, and the first
// opens the address when it is a web page (the log leaves its query out), and nothing otherwise.
TEST(LoginE2ETest, TheNoticeBoxOpensOnlyAWebAddress) {
    const struct {
        const char* url;
        const char* logged; // the run's line about it
        const char* opened; // what the opener was handed
    } cases[] = {
        {kWebNoticeUrl, "Opening http://127.0.0.1/status\n", "http://127.0.0.1/status?token=secret#top\n"},
        {"file:///etc/passwd", "SplashUIComp: the notice's address is not a web page; not opened\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string url = c.url;
        const auto serve = [&](testpeers::HttpTestPeer& http) {
            http.SetBody(kNoticePath, NoticeListNaming(url));
        };
        const NoticeRoad road =
            url == kWebNoticeUrl ? WebNoticeRoad() : RunNoticeRoad(serve, kNoticeBoxFrames, true);
        const e2e::RunResult& run = road.run;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(e2e::DialogMessages(run.err), std::vector<std::string>{"Back at six"}) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, c.logged), 1u) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "pening "), std::string(c.opened).empty() ? 0u : 1u) << run.err;
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << "the query stays out of the log";
        EXPECT_EQ(road.opened, c.opened);
        ASSERT_TRUE(road.box.ok);
        e2e::ExpectSpots(road.box,
                         {{"title band", 230, 170, e2e::kNight},
                          {"first button", 330, 420, e2e::kSun},
                          {"between the buttons", 480, 446, e2e::kCream},
                          {"second button", 630, 420, e2e::kSun}},
                         "notice box");
    }
}

} // namespace

} // namespace LoginE2ETestCases
