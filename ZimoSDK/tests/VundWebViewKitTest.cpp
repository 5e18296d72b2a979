/*
 * Loads pages from a local HTTP peer, first through the bare web view and then through the window
 * kit built on it, and checks what their delegates are told. Results of a fetch arrive while the
 * run loop is turned, so the tests start a load, pump until a recorder has seen an outcome, and
 * only then compare. The recorders answer the should-start question and keep what they were told,
 * which lets a test check the order of addresses as well as the final result. The peer's request
 * counts show whether an address was really fetched.
 */
#include "VundWebViewKit.h"
#include "HostRunLoop.h"
#include "HostWebView.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace VundWebViewKitTestCases {

// Turns the run loop until done holds or testsupport::kHangGuard has passed.
bool PumpUntil(const std::function<bool()>& done) {
    // A steady clock keeps the deadline unaffected by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    // The condition is tested before the clock, so one that already holds returns true without
    // turning the loop, and one met by the last turn still counts after the deadline.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        host::RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Its records are never reset by a new load: once ended() is true it stays true. A second load
// that must be waited for or proved silent therefore needs a fresh recorder.
struct Recorder : host::WebViewDelegate {
    std::vector<std::string> asked;
    std::string refuse; // a navigation starting with this is refused
    int started = 0;
    int finished = 0;
    std::vector<host::WebLoadError> failures;
    bool webViewShouldStartLoad(const std::string& url, host::WebNavigationType) override {
        asked.push_back(url);
        return refuse.empty() || url.rfind(refuse, 0) != 0;
    }
    void webViewDidStartLoad() override { ++started; }
    void webViewDidFinishLoad() override { ++finished; }
    void webViewDidFailLoad(const host::WebLoadError& error) override { failures.push_back(error); }
    bool ended() const { return finished + static_cast<int>(failures.size()) > 0; }
};

// The run loop is shared by the whole process, so it is emptied on both sides of a test to keep
// one test's leftover tasks from running in the next.
class VundWebViewKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::ClearRunLoop();
        ASSERT_TRUE(peer.Start());
    }
    void TearDown() override { host::ClearRunLoop(); }
    testpeers::HttpTestPeer peer;
};

TEST_F(VundWebViewKitTest, EveryRedirectIsAskedAndThePageFinishesWithItsTitle) {
    peer.SetBody("/page", "<html><head><TITLE>\n  Sign   in </TITLE></head></html>");
    peer.SetRedirect("/a", peer.Url("/b"));
    // This target is relative, unlike the one before; the delegate must still be asked about the
    // full address.
    peer.SetRedirect("/b", "/page");
    host::WebView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.loadRequest(peer.Url("/a"));
    ASSERT_TRUE(PumpUntil([&] { return rec.ended(); }));
    // The three addresses belong to one load: each hop is asked about, yet start and finish are
    // told once.
    EXPECT_EQ(rec.asked, (std::vector<std::string>{peer.Url("/a"), peer.Url("/b"), peer.Url("/page")}));
    EXPECT_EQ(rec.started, 1);
    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(view.title(), "Sign in");
    EXPECT_EQ(view.currentURL(), peer.Url("/page"));
    EXPECT_EQ(view.hops(), 3);
    EXPECT_FALSE(view.isLoading());
}

TEST_F(VundWebViewKitTest, ARefusedRedirectStopsTheFrameWithoutFetchingIt) {
    peer.SetRedirect("/login", "auth://www.example.test#access_token=T&expires_in=60");
    peer.SetRedirect("/hop", peer.Url("/never"));
    struct Case {
        const char* path;
        std::string refuse;
        std::string domain;
        int code;
    } cases[] = {
        {"/hop", peer.Url("/never"), host::kWebFrameErrorDomain, host::kWebErrorFrameLoadInterrupted},
        {"/login", "auth://", host::kWebFrameErrorDomain, host::kWebErrorFrameLoadInterrupted},
        // Let through, an address no web page has fails to load.
        {"/login", "", host::kWebURLErrorDomain, host::kWebErrorUnsupportedURL},
    };
    for (const Case& c : cases) {
        host::WebView view;
        Recorder rec;
        rec.refuse = c.refuse;
        view.setDelegate(&rec);
        view.loadRequest(peer.Url(c.path));
        ASSERT_TRUE(PumpUntil([&] { return rec.ended(); })) << c.path;
        ASSERT_EQ(rec.failures.size(), 1u) << c.path;
        EXPECT_EQ(rec.failures[0].domain, c.domain) << c.path;
        EXPECT_EQ(rec.failures[0].code, c.code) << c.path;
        // Two questions in each case: the peer's own address, then the redirect's target. The
        // refusal thus falls on the second hop, after the load has started.
        EXPECT_EQ(rec.asked.size(), 2u) << c.path;
    }
    EXPECT_EQ(peer.Requests("/never"), 0u);
}

TEST_F(VundWebViewKitTest, AFirstRequestRefusedOrOfAnotherSchemeLoadsNothing) {
    host::WebView view;
    Recorder rec;
    rec.refuse = "http://";
    view.setDelegate(&rec);
    view.loadRequest(peer.Url("/ok"));
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(rec.started, 0);
    rec.refuse.clear();
    view.loadRequest("file:///etc/passwd");
    // No pumping is needed here, as this failure is told within loadRequest. Being the only one,
    // it also shows that the refused request before it reported no failure.
    ASSERT_EQ(rec.failures.size(), 1u);
    EXPECT_EQ(rec.failures[0].code, host::kWebErrorUnsupportedURL);
    host::RunDueTasks();
    EXPECT_EQ(peer.Requests("/ok"), 0u);
}

TEST_F(VundWebViewKitTest, AnUnreachableHostFailsAndAStoppedLoadSaysNothing) {
    host::WebView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.loadRequest("http://127.0.0.1:1/closed");
    ASSERT_TRUE(PumpUntil([&] { return rec.ended(); }));
    ASSERT_EQ(rec.failures.size(), 1u);
    EXPECT_EQ(rec.failures[0].domain, host::kWebURLErrorDomain);
    EXPECT_EQ(rec.failures[0].code, host::kWebErrorCannotConnect);

    // The first recorder has already ended, so silence can only be shown with a new one.
    Recorder quiet;
    view.setDelegate(&quiet);
    peer.SetHeldBody("/held", "late");
    view.loadRequest(peer.Url("/held"));
    // Stopping only after the peer has the request makes this a load cut off in mid-flight, not
    // one that never left.
    ASSERT_TRUE(peer.WaitForRequests("/held", 1, testsupport::kHangGuard));
    view.stopLoading();
    peer.ReleaseHeld("/held");
    // Twenty turns with 5 ms sleeps give the released answer at least 100 ms to arrive; a single
    // turn could pass simply because it came later.
    for (int i = 0; i < 20; ++i) {
        host::RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(quiet.ended());
}

TEST(VundWebViewKitTitle, TitlesAreCutAtACharacterAndScriptsRecorded) {
    // The last character takes three bytes, making 202 in all. The expected title is the 199
    // letters: the character is dropped whole, as keeping one or two of its bytes would leave
    // invalid UTF-8.
    const std::string longTitle = std::string(199, 'a') + "\xE4\xBD\xA0";
    const struct {
        std::string page;
        std::string title;
    } cases[] = {
        {"<title>x</title>", "x"},
        {"no title", ""},
        {"<title>open", ""},
        {"<title>" + longTitle + "</title>", std::string(199, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::WebView::ExtractTitle(c.page), c.title) << c.page;
    }
    host::WebView view;
    EXPECT_EQ(view.stringByEvaluatingJavaScript("cb({\"a\":1})"), "");
    EXPECT_EQ(view.evaluatedScripts(), std::vector<std::string>{"cb({\"a\":1})"});
}

struct KitRecorder : VundWebViewKitDelegate {
    int finished = 0;
    // Empty after a close without an error; each close overwrites it, so finished is what shows a
    // repeated report.
    std::optional<host::WebLoadError> lastError;
    std::vector<host::WebLoadError> network;
    std::vector<std::string> asked;
    void webViewKitDidFinishedWithError(VundWebViewKit&,
                                        const std::optional<host::WebLoadError>& error) override {
        ++finished;
        lastError = error;
    }
    void webViewKitDidLoadWithNetworkError(VundWebViewKit&, const host::WebLoadError& error) override {
        network.push_back(error);
    }
    bool webViewKitShouldStartLoad(VundWebViewKit&, const std::string& url,
                                   host::WebNavigationType) override {
        asked.push_back(url);
        return true;
    }
};

TEST_F(VundWebViewKitTest, TheWindowLoadsItsPageAndReportsItsCloseOnce) {
    peer.SetBody("/story", "<title>Story</title>");
    // Declared before the kit, the recorder is destroyed after it, so the kit's delegate pointer
    // stays valid for the kit's whole life.
    KitRecorder rec;
    VundWebViewKit kit(peer.Url("/story"), "", &rec);
    ASSERT_TRUE(kit.open());
    EXPECT_EQ(VundWebViewKit::OpenKit(), &kit);
    ASSERT_NE(kit.webViewController(), nullptr);
    EXPECT_TRUE(kit.webViewController()->indicatorAnimating());
    // The indicator serves as the sign that loading is over. Reading it through the controller is
    // possible only while the window is open, since the controller is null after the close.
    ASSERT_TRUE(PumpUntil([&] { return !kit.webViewController()->indicatorAnimating(); }));
    EXPECT_EQ(kit.webViewController()->webTitle(), "Story");
    EXPECT_EQ(rec.asked, std::vector<std::string>{peer.Url("/story")});

    kit.onClickClose();
    EXPECT_TRUE(kit.isClosing());
    // The click only begins the close: isClosing() holds at once, but the window goes, and the
    // delegate hears of it, as the run loop turns.
    ASSERT_TRUE(PumpUntil([&] { return !kit.isOpen(); }));
    EXPECT_EQ(rec.finished, 1);
    EXPECT_FALSE(rec.lastError.has_value());
    EXPECT_EQ(VundWebViewKit::OpenKit(), nullptr);
    EXPECT_EQ(kit.webViewController(), nullptr);
}

TEST_F(VundWebViewKitTest, ALoadErrorIsToldAtOnceAndAgainWhenTheWindowCloses) {
    KitRecorder rec;
    VundWebViewKit kit;
    ASSERT_TRUE(kit.openWithUrl("http://127.0.0.1:1/closed", "Login", &rec));
    ASSERT_TRUE(PumpUntil([&] { return !rec.network.empty(); }));
    EXPECT_EQ(rec.network[0].code, host::kWebErrorCannotConnect);
    EXPECT_TRUE(kit.isOpen());
    // This close takes effect before the call returns, so the checks follow without pumping. The
    // error seen during loading is kept until now and handed over as the reason for finishing.
    kit.doCloseWithNotAnimation();
    EXPECT_FALSE(kit.isOpen());
    EXPECT_EQ(rec.finished, 1);
    ASSERT_TRUE(rec.lastError.has_value());
    EXPECT_EQ(rec.lastError->code, host::kWebErrorCannotConnect);
}

} // namespace VundWebViewKitTestCases
