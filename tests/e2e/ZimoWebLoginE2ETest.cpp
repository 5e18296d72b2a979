// Whole-program tests of the Zimo web login: with no Zimo app the login page opens in the game's
// web window (the peer's login page, over loopback http), its answer becomes a login announced as
// 10/211 that goes on to the game server; the player closing the window cancels; and a page that
// sends the player to the browser is answered by a launch URL carrying the token encoded with the
// login's key. The test plays the browser: a stand-in "xdg-open" on PATH records its address.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HostURLRegistry.h"
#include "TestSupport.h"
#include "ZimoWebPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

namespace ZimoWebLoginE2ETestCases {

constexpr const char* kWebHost = "www.example.test";

// The demo content with a bundle that names the peer's open API and the login host.
std::string WebLoginContent(const testsupport::TempDir& dir, const testpeers::ZimoWebPeer& web) {
    const std::string content = dir.Path() + "/content";
    std::filesystem::copy(HALVORN_CONTENT, content, std::filesystem::copy_options::recursive);
    std::ifstream in(content + "/Info.plist", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string info = text.str();
    const size_t end = info.rfind("</dict>");
    EXPECT_NE(end, std::string::npos);
    info.insert(end, "\t<key>ZimoOpenApiURL</key>\n\t<string>" + web.OpenApiURL() +
                         "</string>\n\t<key>ZimoWebHost</key>\n\t<string>" + kWebHost + "</string>\n");
    std::ofstream(content + "/Info.plist", std::ios::binary | std::ios::trunc) << info;
    return content;
}

size_t WebDeliveries(const std::string& trace, const std::string& event) {
    size_t n = 0;
    for (const e2e::TraceLine& line : e2e::ParseTrace(trace)) {
        n += line.event == event ? 1 : 0;
    }
    return n;
}

// "name=value" pairs of an address's query, values percent-unescaped.
std::map<std::string, std::string> WebQuery(const std::string& url) {
    std::map<std::string, std::string> pairs;
    const size_t start = url.find('?');
    std::stringstream rest(start == std::string::npos ? "" : url.substr(start + 1));
    std::string pair;
    while (std::getline(rest, pair, '&')) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value;
        const std::string raw = pair.substr(eq + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size()) {
                value.push_back(static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                value.push_back(raw[i]);
            }
        }
        pairs[pair.substr(0, eq)] = value;
    }
    return pairs;
}

// The browser's encoding of a token: each character exclusive-or the key's at its position, as two
// lowercase hexadecimal digits.
std::string WebEncodeToken(const std::string& token, const std::string& key) {
    std::ostringstream out;
    for (size_t i = 0; i < token.size(); ++i) {
        out << std::hex << std::setw(2) << std::setfill('0')
            << (static_cast<unsigned>(static_cast<unsigned char>(token[i] ^ key[i % key.size()])));
    }
    return out.str();
}

// The game with no Zimo app, its login page at the web peer and its game server at the server peer,
// tracing events to trace.txt; it runs until the test stops it.
e2e::Started StartWebLogin(testsupport::TempDir& dir, testpeers::ZimoWebPeer& web,
                           testpeers::GameServerPeer& server) {
    const std::string content = WebLoginContent(dir, web);
    return e2e::StartHalvorn(dir, {"--content", content, "--headless", "--platform-login", "zimo", "--server",
                                   "127.0.0.1:" + std::to_string(server.Port()), "--trace-events",
                                   dir.Path() + "/trace.txt", "--frames", "1000000", "--fixed-step", "16",
                                   "--seed", "1"});
}

struct WebLoginRun {
    e2e::RunResult run;
    std::vector<testpeers::GameServerPeerFrame> frames;
    std::string trace;
};

TEST(ZimoWebLoginE2ETest, WithNoAppTheLoginPageLogsInToTheGameServer) {
    testsupport::TempDir dir;
    e2e::ScopedURLRegistry registry(dir);
    testpeers::ZimoWebPeer web;
    ASSERT_TRUE(web.Start());
    web.AnswerWithToken(kWebHost, "web-access-token", 3600, "web-pay-token");
    web.SetOpenId("1000001", "web-player");
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    e2e::Started started = StartWebLogin(dir, web, server);
    const bool loggedIn = e2e::WaitForOutput(started, "SplashUIComp: logged in to the game server");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    ASSERT_TRUE(loggedIn) << run.err;
    const std::vector<testpeers::GameServerPeerFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames[0].loginRead) << frames[0].problem;
    EXPECT_EQ(frames[0].head.openId, "web-player");
    const auto text = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(frames[0].login.tokens[0].value), "web-access-token");
    EXPECT_EQ(text(frames[0].login.tokens[2].value), "web-pay-token");
    EXPECT_GE(WebDeliveries(dir.Read("trace.txt"), "10/211"), 1u) << run.err;
    EXPECT_EQ(WebDeliveries(dir.Read("trace.txt"), "10/212"), 0u) << run.err;
    // The login page, then the open id of its token.
    const std::vector<std::string> requests = web.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto page = WebQuery(requests[0]);
    EXPECT_EQ(requests[0].rfind("GET /open/oauth2.0/m_authorize?", 0), 0u) << requests[0];
    EXPECT_EQ(page.at("redirect_uri"), std::string("auth://") + kWebHost);
    EXPECT_EQ(page.at("client_id"), "1000001");
    EXPECT_EQ(page.at("response_type"), "token");
    EXPECT_EQ(requests[1].rfind("GET /open/oauth2.0/m_me?", 0), 0u) << requests[1];
    // Tokens never reach the log.
    EXPECT_EQ(run.err.find("web-access-token"), std::string::npos);
    EXPECT_EQ(run.err.find("web-pay-token"), std::string::npos);
}

// The player closes the login window: a cancelled login (10/212), nothing sent to the game server.
// The window is screenshot while it shows the page.
TEST(ZimoWebLoginE2ETest, ClosingTheLoginWindowCancelsTheLogin) {
    testsupport::TempDir dir;
    e2e::ScopedURLRegistry registry(dir);
    testpeers::ZimoWebPeer web;
    ASSERT_TRUE(web.Start());
    web.ShowPage("Log in to Zimo");
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    const std::string content = WebLoginContent(dir, web);
    const std::string shot = dir.Path() + "/web-window.png";
    // The window asks for its page as the login asks the platform; the page, fetched on the web view's
    // own thread, is shown at the loop's step after its answer is in: the run holds until it is.
    const std::vector<e2e::HoldRelease> holds = {
        e2e::SentHold(dir, "page-in", 236, "NuboPlatform: Zimo login: asking the platform", [&dir, &web] {
            return web.Answered(testpeers::ZimoWebPeer::kPagePath) >= 1 &&
                   e2e::RunLogged(dir, "WebView: an answer is in; the next step takes it");
        })};
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds("240 screenshot " + shot + "\n250 click VundWebClose\n", holds));
    const std::string trace = dir.Path() + "/trace.txt";
    const e2e::RunResult run =
        e2e::RunReleasing(dir,
                          {"--content", content, "--headless", "--platform-login", "zimo", "--server",
                           "127.0.0.1:" + std::to_string(server.Port()), "--script", script, "--trace-events",
                           trace, "--frames", "300", "--fixed-step", "16", "--seed", "1"},
                          {}, holds);
    ASSERT_EQ(run.status, 0) << run.err;
    // The navigation bar across the top, the page's white area below it.
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok) << run.err;
    const auto pixel = [&](uint32_t x, uint32_t y) {
        const size_t at = (static_cast<size_t>(y) * png.width + x) * 3;
        return std::vector<int>{png.rgb[at], png.rgb[at + 1], png.rgb[at + 2]};
    };
    const std::vector<int> bar = pixel(png.width - 20, 20);
    EXPECT_GT(bar[2], bar[0] + 60) << "the bar is not blue";
    EXPECT_GT(pixel(20, png.height - 20)[0], 240);
    EXPECT_GE(WebDeliveries(dir.Read("trace.txt"), "10/212"), 1u) << run.err;
    EXPECT_EQ(WebDeliveries(dir.Read("trace.txt"), "10/211"), 0u) << run.err;
    EXPECT_TRUE(server.Frames().empty());
    ASSERT_EQ(web.Requests().size(), 1u) << run.err;
}

// The login page itself cancels (a redirect to "corvane<app id>://cancel"): 10/212 at once, the
// window gone, nothing sent to the game server.
TEST(ZimoWebLoginE2ETest, ThePagesOwnCancelEndsTheLogin) {
    testsupport::TempDir dir;
    e2e::ScopedURLRegistry registry(dir);
    testpeers::ZimoWebPeer web;
    ASSERT_TRUE(web.Start());
    web.AnswerWithCancel("1000001");
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    e2e::Started started = StartWebLogin(dir, web, server);
    const bool failed = e2e::WaitForOutput(started, "ZimoPlatform Login Fail!");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    ASSERT_TRUE(failed) << run.err;
    EXPECT_GE(WebDeliveries(dir.Read("trace.txt"), "10/212"), 1u) << run.err;
    EXPECT_EQ(WebDeliveries(dir.Read("trace.txt"), "10/211"), 0u) << run.err;
    EXPECT_TRUE(server.Frames().empty());
    EXPECT_EQ(web.Requests().size(), 1u);
}

// The page sends the player to the browser; the browser (the test) answers through the game's
// scheme with the token encoded with the login's key, and the open API confirms it.
TEST(ZimoWebLoginE2ETest, TheBrowserAnswersWithALaunchURL) {
    testsupport::TempDir dir;
    e2e::ScopedURLRegistry registry(dir);
    testpeers::ZimoWebPeer web;
    ASSERT_TRUE(web.Start());
    web.AnswerWithBrowser(false);
    web.SetOpenId("1000001", "browser-player");
    testpeers::GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    const std::string content = WebLoginContent(dir, web);
    // The stand-in browser writes the address it was given.
    const std::string bin = dir.Path() + "/bin";
    std::filesystem::create_directories(bin);
    const std::string opened = dir.Path() + "/opened.txt";
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + ".part' && mv '" + opened +
                                  ".part' '" + opened + "'\n");
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
    const char* path = std::getenv("PATH");
    const std::string trace = dir.Path() + "/trace.txt";
    e2e::Started started =
        e2e::StartHalvorn(dir,
                          {"--content", content, "--headless", "--platform-login", "zimo", "--server",
                           "127.0.0.1:" + std::to_string(server.Port()), "--trace-events", trace, "--frames",
                           "1000000", "--fixed-step", "16", "--seed", "1"},
                          // The game starts an opener only in a graphical session.
                          {"PATH=" + bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"), "DISPLAY=:e2e"});
    std::string address;
    const bool browsed = e2e::WaitUntil(
        [&] {
            std::ifstream in(opened);
            std::getline(in, address);
            return !address.empty();
        },
        60);
    bool loggedIn = false;
    if (browsed) {
        const auto request = WebQuery(address);
        EXPECT_EQ(request.at("browser"), "1");
        EXPECT_EQ(request.at("redirect_uri"), std::string("corvane1000001://") + kWebHost);
        const std::string answer = std::string("corvane1000001://") + kWebHost + "#access_token=" +
                                   WebEncodeToken("browser-token", request.at("token_key")) +
                                   "&expires_in=3600&openid=browser-player&serial=" + request.at("serial");
        EXPECT_EQ(host::OpenAppURL(answer), host::OpenAppURLResult::kDelivered);
        loggedIn = e2e::WaitForOutput(started, "SplashUIComp: logged in to the game server");
    }
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    ASSERT_TRUE(browsed) << run.err;
    ASSERT_TRUE(loggedIn) << run.err;
    const std::vector<testpeers::GameServerPeerFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].head.openId, "browser-player");
    const auto text = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
    EXPECT_EQ(text(frames[0].login.tokens[0].value), "browser-token");
    EXPECT_GE(WebDeliveries(dir.Read("trace.txt"), "10/211"), 1u) << run.err;
    EXPECT_EQ(run.err.find("browser-token"), std::string::npos);
    EXPECT_EQ(run.err.find(WebQuery(address)["token_key"] + "&"), std::string::npos);
}

} // namespace ZimoWebLoginE2ETestCases
