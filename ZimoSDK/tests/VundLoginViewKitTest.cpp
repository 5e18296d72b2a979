/*
 * Drives a web login without a real browser or login server: pages come from a local HTTP peer,
 * browser launches are recorded as argument lists, and time stands still. Some tests hold the
 * login window alone, through Kit(), and feed it addresses by Watch() or handleOpenURL(); the
 * others go through a session that owns its own window and asks "m_me" for the open id. Both
 * report into one list of event strings, which the tests compare whole. Much of the work finishes
 * on the run loop, so a test pumps it until the expected state shows before it checks.
 */
#include "VundLoginViewKit.h"
#include "CorvaneOAuth.h"
#include "CorvaneRequest.h"
#include "HostAppNotifications.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostOpenURL.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "VundApiTool.h"
#include "VundUiKit.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace VundLoginViewKitTestCases {

// A clock that never moves lets the expiry times be compared with EXPECT_EQ: a lifetime of 3600
// must give exactly 1.0e9 + 3600, however long the test takes.
double LoginKitTestClock() {
    return 1.0e9;
}

// Serves as the delegate of both the login window and the session. Window events end in the
// login's serial ("success 1042") and session events are bare words ("login"), so a compared list
// also shows which of the two layers spoke.
struct Reports : VundLoginViewDelegate, CorvaneSessionDelegate {
    std::vector<std::string> events;
    void loginViewKitDidSucceedLogin(VundLoginViewKit&, const std::string& serial) override {
        events.push_back("success " + serial);
    }
    void loginViewKitDidFailured(VundLoginViewKit&, const std::optional<host::WebLoadError>& error,
                                 const std::string& serial) override {
        // A missing error means a cancel. With an error the code goes in before the serial, so
        // code 0 for login 1042 reads "fail 0 1042".
        events.push_back((error ? "fail " + std::to_string(error->code) : std::string("cancel")) + " " +
                         serial);
    }
    void corvaneDidLogin() override { events.push_back("login"); }
    void corvaneDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "cancel" : "fail"); }
    void corvaneDidNotNetWork() override { events.push_back("network"); }
};

class VundLoginViewKitTest : public zimosdktest::ZimoSdkFixture {
protected:
    // The peer must be running before WriteInfo, which puts the peer's address into the bundle
    // info. The hooks set here are process-wide, so each needs its undoing in TearDown.
    void SetUp() override {
        ZimoSdkFixture::SetUp();
        host::ClearRunLoop();
        ASSERT_TRUE(http.Start());
        WriteInfo(true);
        VundLoginViewKit::SetClockForTesting(LoginKitTestClock);
        CorvaneOAuth::SetClockForTesting(LoginKitTestClock);
        // Nothing is launched: the command line is kept and browserStarts is the reply. The flag
        // is read at the time of the call, so a test can turn it off at any point before the
        // browser is asked for. The hook captures this fixture and must not outlive it.
        host::SetURLSpawnerForTesting([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return browserStarts;
        });
    }
    // The window and the session go first, while the clocks, the spawner and the bundle info they
    // may use are still in place. Taking the alert empties its slot, and the network goes back to
    // WiFi because one test switches it off, so neither reaches the next test.
    void TearDown() override {
        kit.reset();
        session.reset();
        host::SetURLSpawnerForTesting({});
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        VundTakeAlert();
        VundLoginViewKit::SetClockForTesting(nullptr);
        CorvaneOAuth::SetClockForTesting(nullptr);
        host::SetBundleInfoPathForTesting("");
        host::ClearRunLoop();
        ZimoSdkFixture::TearDown();
    }
    // Called again with false, it replaces the info written by SetUp with one that names neither
    // host.
    void WriteInfo(bool withHosts) {
        host::PlistValue::Dict info;
        if (withHosts) {
            info["ZimoOpenApiURL"] = host::PlistValue::String(http.Url("/open"));
            info["ZimoWebHost"] = host::PlistValue::String("www.example.test");
        }
        WriteBundleInfo(std::move(info));
    }
    std::string Page() const { return http.Url("/open/oauth2.0/m_authorize"); }
    // Built on first use, so kit.reset() is all a test needs to get a fresh login at the next
    // call, with its counts and answers back at the start. The serial is pinned to 1042 so that
    // events and answers can be written out as plain text.
    VundLoginViewKit& Kit() {
        if (!kit) {
            kit = std::make_unique<VundLoginViewKit>("1000001", "https://www.example.test",
                                                     std::vector<std::string>{"get_user_info", "add_share"},
                                                     &reports);
            kit->setPageAddress(Page());
            kit->setSerial("1042");
        }
        return *kit;
    }
    // Asks the kit what it would be asked before a navigation: true lets the page go there, false
    // means the kit has kept the address for itself.
    bool Watch(const std::string& url) {
        return Kit().webViewKitShouldStartLoad(Kit(), url, host::WebNavigationType::Other);
    }
    // Opens the login page (served by the peer) and waits for it to load.
    void OpenPage() {
        // The body has to be set before the window opens, since opening sends the request. The
        // load counts as finished when the window has a controller and its indicator has stopped.
        http.SetBody("/open/oauth2.0/m_authorize", "<title>Log in</title>");
        ASSERT_TRUE(Kit().open());
        ASSERT_TRUE(zimosdktest::PumpRunLoop([&] {
            return Kit().webViewController() != nullptr && !Kit().webViewController()->indicatorAnimating();
        }));
    }
    // The browser login's request as the browser got it, and its per-login key.
    std::map<std::string, std::string> BrowserRequest() {
        // ASSERT_* needs a function returning void, so a missing launch is noted with EXPECT and
        // an empty map is returned, before back() is called on an empty list.
        EXPECT_FALSE(spawned.empty());
        if (spawned.empty()) {
            return {};
        }
        EXPECT_EQ(spawned.back().front(), "xdg-open");
        // The address is the last argument of the command, and its query holds the parameters.
        return VundLoginViewKit::ParsePairs(spawned.back().back(), '?');
    }

    testpeers::HttpTestPeer http;
    // Declared before the kit and the session because both keep a pointer to it: members are
    // destroyed in reverse order, so it outlives them.
    Reports reports;
    std::unique_ptr<VundLoginViewKit> kit;
    std::unique_ptr<CorvaneOAuth> session;
    std::vector<std::vector<std::string>> spawned;
    // False plays a system where the browser cannot be started; the attempt is still recorded.
    bool browserStarts = true;
};

TEST_F(VundLoginViewKitTest, ThePageRequestCarriesTheLoginsParameters) {
    // The caller's values win over the defaults: "state" is "mine" here and "test" below, where
    // none is given. Keys the kit does not know, such as "extra", are passed on as they are.
    const auto web = Kit().webParams({{"state", "mine"}, {"extra", "x"}});
    const std::map<std::string, std::string> expected = {{"response_type", "token"},
                                                         {"client_id", "1000001"},
                                                         {"redirect_uri", "auth://www.example.test"},
                                                         {"display", "mobile"},
                                                         {"state", "mine"},
                                                         {"switch", "1"},
                                                         {"extra", "x"},
                                                         {"scope", "get_user_info,add_share"}};
    // Only the named keys are checked, as the SDK's own entries are in the same map. The ASSERT on
    // the count keeps at() from throwing on a missing key.
    for (const auto& [key, value] : expected) {
        ASSERT_EQ(web.count(key), 1u) << key;
        EXPECT_EQ(web.at(key), value) << key;
    }
    for (const auto& [key, value] : VundApiTool::SDKInfo()) {
        EXPECT_EQ(web.at(key), value) << key;
    }
    // These two belong to the browser's request alone; the page in the window must not get them.
    EXPECT_EQ(web.count("browser"), 0u);
    EXPECT_EQ(web.count("token_key"), 0u);

    const auto browser = Kit().browserParams({}, "0a1b");
    EXPECT_EQ(browser.at("browser"), "1");
    EXPECT_EQ(browser.at("token_key"), "0a1b");
    EXPECT_EQ(browser.at("serial"), "1042");
    EXPECT_EQ(browser.at("state"), "test");
    // The browser's answer has to come back to the app from outside, so its address uses the
    // scheme made of "corvane" and the app id, not the "auth" scheme watched inside the window.
    EXPECT_EQ(browser.at("redirect_uri"), "corvane1000001://www.example.test");
    EXPECT_EQ(Kit().getOwnBaseUrl(), "corvane1000001://www.example.test");
    // The pairs come out in key order whatever order they are given in, and a space becomes %20,
    // not a plus sign. With no pairs there is no question mark either.
    EXPECT_EQ(VundLoginViewKit::generateUrlString("https://h/p", {{"b", "x y"}, {"a", "&"}}),
              "https://h/p?a=%26&b=x%20y");
    EXPECT_EQ(VundLoginViewKit::generateUrlString("https://h/p", {}), "https://h/p");

    OpenPage();
    const std::string loaded = Kit().requestUrl();
    // rfind(text, 0) looks at position 0 only, so a result of 0 means that the address starts with
    // the text.
    EXPECT_EQ(loaded.rfind(Page() + "?", 0), 0u) << loaded;
    const auto sent = VundLoginViewKit::ParsePairs(loaded, '?');
    EXPECT_EQ(sent.at("redirect_uri"), "auth://www.example.test");
    EXPECT_EQ(sent.count("browser_error"), 0u);
    ASSERT_EQ(http.RequestLog().size(), 1u);
    EXPECT_EQ(http.RequestLog()[0].rfind("GET /open/oauth2.0/m_authorize?", 0), 0u);
}

// The watch over the page's navigation, row by row, each on a freshly opened page.
TEST_F(VundLoginViewKitTest, TheNavigationWatchFindsOnlyItsOwnAnswers) {
    const double now = LoginKitTestClock();
    const struct {
        const char* what;
        std::string url;
        bool allowed;
        std::vector<std::string> events; // once the window has closed
        const char* token;
        double expiry; // 0: none
    } rows[] = {
        {"token",
         "auth://www.example.test#access_token=T%2B&openid=O&expires_in=3600&pay_token=P",
         false,
         {"success 1042"},
         "T%2B",
         now + 3600},
        {"token in the query",
         "auth://WWW.example.test/?access_token=Q&openid=O",
         false,
         {"success 1042"},
         "Q",
         now + 30.0 * 24 * 3600},
        {"no token", "auth://www.example.test#error=x", false, {"cancel 1042"}, "", 0},
        {"cancel", "corvane1000001://cancel", false, {"cancel 1042"}, "", 0},
        {"another host", "auth://www.example.test.evil#access_token=X&expires_in=60", true, {}, "", 0},
        {"embedded",
         "https://evil.test/?next=auth://www.example.test#access_token=X&expires_in=60",
         true,
         {},
         "",
         0},
        {"ordinary page", "https://www.example.test/help", true, {}, "", 0},
    };
    for (const auto& row : rows) {
        kit.reset();
        reports.events.clear();
        OpenPage();
        EXPECT_EQ(Watch(row.url), row.allowed) << row.what;
        if (!row.allowed) {
            // A refused address is an answer and closes the window, and the delegate hears of it
            // only after that. An allowed one closes nothing, so there is nothing to wait for.
            ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !Kit().isOpen(); })) << row.what;
        }
        EXPECT_EQ(reports.events, row.events) << row.what;
        EXPECT_EQ(Kit().accessToken(), row.token) << row.what;
        EXPECT_EQ(Kit().expirationDate().value_or(0), row.expiry) << row.what;
        // Opening the page counted one load. Allowed addresses other than the login page add
        // nothing to it, while an answer puts the count back to 0.
        EXPECT_EQ(Kit().loginCount(), row.allowed ? 1u : 0u) << row.what;
    }
    EXPECT_EQ(Kit().openId(), "");
}

TEST_F(VundLoginViewKitTest, TheTwentySecondReloadIsRefused) {
    OpenPage();
    ASSERT_EQ(Kit().loginCount(), 1u); // the first load
    // The first load made the count 1, so these twenty passes take it from 2 to 21, all allowed.
    // The next one is refused and resets the count to 0, after which the same address is allowed
    // again.
    for (int i = 2; i <= 21; ++i) {
        EXPECT_TRUE(Watch(Kit().requestUrl())) << i;
    }
    EXPECT_EQ(Kit().loginCount(), 21u);
    EXPECT_FALSE(Watch(Kit().requestUrl()));
    EXPECT_EQ(Kit().loginCount(), 0u);
    EXPECT_TRUE(Watch(Kit().requestUrl()));
}

TEST_F(VundLoginViewKitTest, ThePageSendsThePlayerToTheBrowserOrFallsBack) {
    OpenPage();
    // The browser opens: the login goes on there, and the window's close tells nothing.
    EXPECT_TRUE(Watch("auth://browser?x=1"));
    EXPECT_TRUE(Kit().isUseSafari());
    auto request = BrowserRequest();
    EXPECT_EQ(request["browser"], "1");
    EXPECT_EQ(request["serial"], "1042");
    EXPECT_EQ(request["redirect_uri"], "corvane1000001://www.example.test");
    const std::string key = request["token_key"];
    // The key differs from login to login, so only its form is checked: an even length from 2 to
    // 16.
    EXPECT_TRUE(key.size() >= 2 && key.size() <= 16 && key.size() % 2 == 0) << key;
    EXPECT_TRUE(Kit().hasPendingBrowserLogin("1042"));
    // The window is closed as soon as the notification has been posted, with no pumping of the run
    // loop. The login itself is still waiting for the browser's answer, so no cancel may be
    // reported.
    host::PostAppNotification(host::AppNotification::kDidEnterBackground);
    EXPECT_FALSE(Kit().isOpen());
    EXPECT_TRUE(reports.events.empty());

    // No browser: the page's "fall_to_wv" reloads it in the window with "browser_error".
    kit.reset();
    spawned.clear();
    browserStarts = false;
    OpenPage();
    // The answer is false because the kit drops this navigation and loads an address of its own
    // instead, the login page with one parameter more.
    EXPECT_FALSE(Watch("auth://browser?fall_to_wv=1"));
    EXPECT_FALSE(Kit().isUseSafari());
    EXPECT_EQ(VundLoginViewKit::ParsePairs(Kit().requestUrl(), '?').at("browser_error"), "1");
    // The flag reads false by the time the reload is under way; the mark is in the address alone.
    EXPECT_FALSE(Kit().isBrowserError());

    // Its error page loads only from the login host.
    const std::string own = http.Url("/open/error");
    // The address is percent-encoded to travel as one query value, and the kit decodes it before
    // loading, since requestUrl() then equals the plain form.
    EXPECT_FALSE(Watch("auth://browser?redir=" + host::PercentEncode(own)));
    EXPECT_EQ(Kit().requestUrl(), own);
    EXPECT_EQ(Kit().webTitle(), "Error");
    // Refused as a navigation and not loaded either: the window stays on the earlier error page,
    // and the delegate is not told.
    EXPECT_FALSE(Watch("auth://browser?redir=" + host::PercentEncode("https://evil.test/error")));
    EXPECT_EQ(Kit().requestUrl(), own);
    EXPECT_TRUE(reports.events.empty());
}

// The browser's answers, each to a login made for it.
TEST_F(VundLoginViewKitTest, BrowserAnswersAreDecodedWithTheLoginsKey) {
    // A plain "access_denied" or no error at all is a cancel; an "error_code" beside it, or
    // another error, is a failure with code 0. A lifetime of 0 keeps the token but sets no expiry
    // and reports nothing. "service_disabled_use_browser" opens the browser a second time, hence 2
    // openings and no event.
    const double now = LoginKitTestClock();
    const struct {
        const char* what;
        std::string fragment; // "{T}" stands for the encoded token "tok"
        std::vector<std::string> events;
        const char* token;
        double expiry;
        size_t spawns; // browser openings in all
    } rows[] = {
        {"token",
         "access_token={T}&expires_in=60&openid=O&serial=1042",
         {"success 1042"},
         "tok",
         now + 60,
         1},
        {"no lifetime", "access_token={T}&serial=1042", {"success 1042"}, "tok", now + 30.0 * 24 * 3600, 1},
        {"expires 0", "access_token={T}&expires_in=0&serial=1042", {}, "tok", 0, 1},
        {"denied", "error=access_denied&serial=1042", {"cancel 1042"}, "", 0, 1},
        {"no error", "serial=1042", {"cancel 1042"}, "", 0, 1},
        {"error code", "error=access_denied&error_code=7&serial=1042", {"fail 0 1042"}, "", 0, 1},
        {"other error", "error=server&serial=1042", {"fail 0 1042"}, "", 0, 1},
        {"use the browser", "error=service_disabled_use_browser&serial=1042", {}, "", 0, 2},
    };
    for (const auto& row : rows) {
        kit.reset();
        spawned.clear();
        reports.events.clear();
        ASSERT_TRUE(Kit().openWithSafari()) << row.what;
        // The key is made when the browser is opened, so the token can only be encoded here and
        // not in the table. Encoded with any other login's key it would not come out as "tok".
        const std::string key = BrowserRequest()["token_key"];
        std::string fragment = row.fragment;
        const size_t at = fragment.find("{T}");
        if (at != std::string::npos) {
            fragment.replace(at, 3, *VundApiTool::encryAccessToken(std::string("tok"), key));
        }
        // True means that the answer was taken, whatever it says: denials and failures give true
        // as well. The events are there on return, so no pumping is needed.
        EXPECT_TRUE(Kit().handleOpenURL("corvane1000001://www.example.test#" + fragment)) << row.what;
        EXPECT_EQ(reports.events, row.events) << row.what;
        EXPECT_EQ(Kit().accessToken(), row.token) << row.what;
        EXPECT_EQ(Kit().expirationDate().value_or(0), row.expiry) << row.what;
        EXPECT_EQ(spawned.size(), row.spawns) << row.what;
        // Only the row that went to the browser again still has a waiting login under this serial.
        EXPECT_EQ(Kit().hasPendingBrowserLogin("1042"), row.spawns == 2) << row.what;
        // The entry is gone: the same answer again is not taken.
        if (row.spawns == 1) {
            // The row with a second opening is left out because its login is still waiting.
            EXPECT_FALSE(Kit().handleOpenURL("corvane1000001://www.example.test#" + fragment)) << row.what;
        }
    }
    // Not an answer of this kit, or of no waiting login.
    EXPECT_FALSE(Kit().handleOpenURL("corvane2://www.example.test#access_token=00&serial=1042"));
    // The last row left login 1042 waiting, so it is the serial 9 that is turned down here and not
    // an empty list of logins.
    EXPECT_FALSE(Kit().handleOpenURL("corvane1000001://www.example.test#access_token=00&serial=9"));
}

TEST_F(VundLoginViewKitTest, TheAnswersScriptCallbackNeedsAPlainNameAndAWaitingLogin) {
    // A name may hold letters, digits, "$", "_" and dots but may not start with a digit or be
    // empty. In the last row the name is good, but the answer carries serial 77, which no login
    // waits for.
    const struct {
        const char* cb;
        bool pending;
        bool run;
    } rows[] = {
        {"done", true, true},  {"$app.cb_2", true, true}, {"alert(1);x", true, false},
        {"1abc", true, false}, {"", true, false},         {"done", false, false},
    };
    for (const auto& row : rows) {
        kit.reset();
        spawned.clear();
        // Both steps are needed: the page gives the web view in which the callback runs, and the
        // browser opening gives the waiting login that the answer must match.
        OpenPage();
        ASSERT_TRUE(Kit().openWithSafari());
        host::WebView* view = Kit().webViewController()->webview();
        const std::string serial = row.pending ? "1042" : "77";
        // The note decodes to a quote, a closing bracket and a semicolon, text that would end the
        // call early if it were pasted into the script unescaped.
        Kit().handleOpenURL("corvane1000001://www.example.test#error=access_denied&serial=" + serial +
                            "&cb=" + host::PercentEncode(row.cb) + "&note=%22%29%3B");
        host::RunDueTasks();
        // The callback gets all the answer's pairs as one JSON object in key order, with the quote
        // escaped. For "done" the script is
        // done({"cb":"done","error":"access_denied","note":"\");","serial":"1042"}).
        const std::vector<std::string> expected =
            row.run ? std::vector<std::string>{std::string(row.cb) + R"(({"cb":")" + row.cb +
                                               R"(","error":"access_denied","note":"\");","serial":"1042"}))"}
                    : std::vector<std::string>{};
        std::vector<std::string> scripts = view->evaluatedScripts();
        // The window also reads the page's title by script; those runs are not callbacks and would
        // upset the comparison.
        scripts.erase(std::remove(scripts.begin(), scripts.end(), "document.title"), scripts.end());
        EXPECT_EQ(scripts, expected) << row.cb;
    }
    EXPECT_TRUE(VundLoginViewKit::IsCallbackName("a.b$_9"));
    EXPECT_FALSE(VundLoginViewKit::IsCallbackName("a b"));
}

// The session takes the web road when the app does not answer: the page's answer, then the open
// id from "m_me", then the login.
TEST_F(VundLoginViewKitTest, TheSessionLogsInThroughTheLoginPage) {
    // The peer sends the page straight on to the answer's address, so the navigation watch picks
    // up the token with no player involved. That answer has no open id, which is why "m_me" must
    // be asked.
    http.SetRedirect("/open/oauth2.0/m_authorize", "auth://www.example.test#access_token=T1&expires_in=3600");
    http.SetBody("/open/oauth2.0/m_me", R"(callback( {"client_id":"1000001","openid":"O1"} );)");
    session = std::make_unique<CorvaneOAuth>("1000001", &reports);
    ASSERT_TRUE(session->authorize({"get_user_info"}));
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !reports.events.empty(); }));
    EXPECT_EQ(reports.events, std::vector<std::string>{"login"});
    EXPECT_EQ(session->accessToken(), "T1");
    EXPECT_EQ(session->openId(), "O1");
    EXPECT_EQ(session->expirationDate().value_or(0), LoginKitTestClock() + 3600);
    EXPECT_FALSE(session->loginViewKit()->isOpen());
    const auto log = http.RequestLog();
    // Exactly two requests, in this order: the open id can be asked for only once the page has
    // given the token.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("GET /open/oauth2.0/m_authorize?", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("redirect_uri=auth%3A%2F%2Fwww.example.test"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("scope=get_user_info"), std::string::npos) << log[0];
    EXPECT_EQ(log[1].rfind("GET /open/oauth2.0/m_me?", 0), 0u) << log[1];
    EXPECT_FALSE(session->networkWatchRunning());
    // The login names the account to the analytics client, which the session started with "Ikz".
    EXPECT_EQ(mKelvraStarts, std::vector<std::string>{"Ikz1000001"});
    EXPECT_EQ(mKelvraAccounts, std::vector<std::string>{"O1"});

    // The page closed by the player: a cancel.
    reports.events.clear();
    // The path now serves a page instead of the redirect, so the window stays open until it is
    // closed by hand.
    http.SetBody("/open/oauth2.0/m_authorize", "<title>Log in</title>");
    ASSERT_TRUE(session->authorize({"get_user_info"}));
    ASSERT_TRUE(zimosdktest::PumpRunLoop(
        [&] { return !session->loginViewKit()->webViewController()->indicatorAnimating(); }));
    session->loginViewKit()->onClickClose();
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !reports.events.empty(); }));
    EXPECT_EQ(reports.events, std::vector<std::string>{"cancel"});
}

TEST_F(VundLoginViewKitTest, ABrowserTokenCountsOnlyWhenTheOpenApiKnowsIt) {
    http.SetBody("/open/oauth2.0/m_authorize", "<title>Log in</title>");
    session = std::make_unique<CorvaneOAuth>("1000001", &reports);
    // A token from the browser is not enough by itself: "m_me" must answer with an open id, and if
    // the browser named one too, the two must agree. "O2" against "O9" fails. The first rows also
    // show that the JSON is accepted without its callback wrapper.
    const struct {
        const char* what;
        const char* openId; // in the answer; null for none
        const char* meBody;
        const char* event;
    } rows[] = {
        {"confirmed", "O2", R"({"openid":"O2"})", "login"},
        {"named by m_me", nullptr, R"({"openid":"O3"})", "login"},
        {"another open id", "O2", R"({"openid":"O9"})", "fail"},
        {"unknown token", nullptr, R"({"error":100016})", "fail"},
        {"short callback", nullptr, "callback( );", "fail"},
    };
    for (const auto& row : rows) {
        reports.events.clear();
        spawned.clear();
        http.SetBody("/open/oauth2.0/m_me", row.meBody);
        // One session serves all the rows, each starting a login of its own, so the window is
        // fetched again after this call.
        ASSERT_TRUE(session->authorize({}));
        VundLoginViewKit* login = session->loginViewKit();
        ASSERT_TRUE(
            zimosdktest::PumpRunLoop([&] { return !login->webViewController()->indicatorAnimating(); }));
        EXPECT_TRUE(
            login->webViewKitShouldStartLoad(*login, "auth://browser", host::WebNavigationType::Other));
        // The serial is not pinned for a session's window. It is read from the request together
        // with the key, and the answer must carry both back.
        const auto request = BrowserRequest();
        const std::string token = *VundApiTool::encryAccessToken(std::string("B1"), request.at("token_key"));
        std::string answer = "corvane1000001://www.example.test#access_token=" + token +
                             "&expires_in=60&serial=" + request.at("serial");
        if (row.openId != nullptr) {
            answer += std::string("&openid=") + row.openId;
        }
        // The call names no session: the answer finds its login by itself. True says only that it
        // was taken; the verdict comes later, after the round trip to "m_me".
        EXPECT_TRUE(CorvaneOAuth::HandleOpenURL(answer)) << row.what;
        ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !reports.events.empty(); })) << row.what;
        EXPECT_EQ(reports.events, std::vector<std::string>{row.event}) << row.what;
    }
}

// A delegate that asks for its own permissions.
struct AskingDelegate : Reports {
    // Empty means that the caller's permissions stand.
    std::optional<std::vector<std::string>> replacement;
    std::vector<std::map<std::string, std::string>> extras;
    std::optional<std::vector<std::string>>
    getAuthorizedPermissions(const std::vector<std::string>&, const std::map<std::string, std::string>& extra) override {
        extras.push_back(extra);
        return replacement;
    }
};

// The login page asks for the delegate's permissions when it names some, else the caller's; the
// browser flag changes nothing, and the local id is only kept.
TEST_F(VundLoginViewKitTest, TheDelegateMayReplaceThePermissions) {
    http.SetBody("/open/oauth2.0/m_authorize", "<title>Log in</title>");
    session = std::make_unique<CorvaneOAuth>("1000001", &reports);
    AskingDelegate asking;
    const struct {
        std::optional<std::vector<std::string>> replacement;
        bool inSafari;
        const char* scope;
    } rows[] = {
        {std::nullopt, false, "scope=get_user_info"},
        {std::vector<std::string>{"get_info", "add_topic"}, true, "scope=get_info%2Cadd_topic"},
        {std::vector<std::string>{"get_info"}, false, "scope=get_info"},
    };
    // The log keeps growing, so waiting for more than the seen requests makes back() this row's
    // own. Otherwise the last row's "scope=get_info" would also match the request before it,
    // "scope=get_info%2Cadd_topic".
    size_t seen = 0;
    for (const auto& row : rows) {
        asking.replacement = row.replacement;
        ASSERT_TRUE(session->authorizeWithPermissions({"get_user_info"}, {{"isadd", "1"}}, &asking, row.inSafari));
        ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return http.RequestLog().size() > seen; }));
        const auto log = http.RequestLog();
        seen = log.size();
        EXPECT_NE(log.back().find(row.scope), std::string::npos) << log.back();
        EXPECT_NE(log.back().find("isadd=1"), std::string::npos) << log.back();
    }
    // The delegate was asked once for each of the three logins.
    ASSERT_EQ(asking.extras.size(), 3u);
    EXPECT_EQ(asking.extras[0].at("isadd"), "1");

    ASSERT_TRUE(session->authorize({"add_share"}, std::string("local-7"), true));
    EXPECT_EQ(session->localAppId().value_or(""), "local-7");
    EXPECT_EQ(session->permissions(), std::vector<std::string>{"add_share"});
    // A login started without a local id clears the one kept from the login before.
    ASSERT_TRUE(session->authorize({"add_share"}, false));
    EXPECT_FALSE(session->localAppId().has_value());
}

// While the login page is open the network is watched: the network lost brings the alert once and
// ends the watch; the page's own -1009 is a login without network, with the alert too.
TEST_F(VundLoginViewKitTest, ALostNetworkDuringTheLoginIsTold) {
    http.SetBody("/open/oauth2.0/m_authorize", "<title>Log in</title>");
    session = std::make_unique<CorvaneOAuth>("1000001", &reports);
    // Empties the slot, so the alert taken further down can only come from this login.
    VundTakeAlert();
    ASSERT_TRUE(session->authorize({"get_user_info"}));
    EXPECT_TRUE(session->networkWatchRunning());
    host::SetNetworkStatus(host::kNetworkStatusNone);
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !session->networkWatchRunning(); }));
    // Taking the alert also removes it, which lets the later check show that no second one was
    // raised.
    const auto alert = VundTakeAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "网络错误");
    EXPECT_EQ(alert->message, "网络连接不可用。");
    EXPECT_EQ(alert->button, "我知道啦");
    // No network at all: the login does not start, and the delegate hears why.
    reports.events.clear();
    EXPECT_FALSE(session->authorize({"get_user_info"}));
    EXPECT_EQ(reports.events, std::vector<std::string>{"network"});
    EXPECT_FALSE(session->networkWatchRunning());
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    // Gives anything still queued a chance to run. Neither the refused login nor the return of the
    // network may have raised an alert.
    host::RunDueTasks();
    EXPECT_FALSE(VundTakeAlert().has_value());

    reports.events.clear();
    ASSERT_TRUE(session->authorize({"get_user_info"}));
    VundLoginViewKit& login = *session->loginViewKit();
    // Calls the session as its window would after a failed load. This code is told as "network"
    // where other errors would be a "fail".
    session->loginViewKitDidFailured(login, host::WebLoadError{host::kWebURLErrorDomain, -1009, "offline"},
                                     login.serial());
    EXPECT_EQ(reports.events, std::vector<std::string>{"network"});
    EXPECT_TRUE(VundTakeAlert().has_value());
    EXPECT_FALSE(session->networkWatchRunning());
}

TEST_F(VundLoginViewKitTest, WithoutALoginHostNothingIsSent) {
    // Must come before the session is made and asked to log in. The missing host is reported just
    // like a missing network, and no window is opened.
    WriteInfo(false);
    session = std::make_unique<CorvaneOAuth>("1000001", &reports);
    EXPECT_FALSE(session->authorize({"get_user_info"}));
    EXPECT_EQ(reports.events, std::vector<std::string>{"network"});
    EXPECT_TRUE(http.RequestLog().empty());
    EXPECT_EQ(VundWebViewKit::OpenKit(), nullptr);
}

} // namespace VundLoginViewKitTestCases

namespace VundLoginViewKitTestCases {

// The open id's callback wrapper: "callback( " before the JSON, " );" after it. A text too short
// to hold both is no answer rather than a cut past its ends.
TEST(VundLoginViewKitJsonp, ShortCallbackTextsAreNoAnswer) {
    // The opening takes 10 characters and the ending 3, so 13 is the least that can hold both. In
    // "callback( );" the one space would have to serve twice, so it is no answer, while 13
    // characters give an empty string, which is a different result. "callback( {} );" has 15 and
    // leaves the 2 inside. A misspelt opening is turned down at any length.
    const struct {
        std::string text;
        std::optional<std::string> inner;
    } rows[] = {
        {"callback", std::nullopt},
        {"callback(", std::nullopt},
        {"callback();", std::nullopt},
        {"callback( );", std::nullopt},   // 12 characters
        {"callback(  );", std::string()}, // 13: nothing inside
        {"callback( {} );", std::string("{}")},
        {"callbak( {\"openid\":\"O\"} );", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CorvaneRequest::cutJsonp(row.text), row.inner) << row.text;
    }
}

} // namespace VundLoginViewKitTestCases
