#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The embedded web view of the phone. There is no page renderer here: a page is fetched with
// libcurl on a thread of its own, one hop at a time, and every redirect is put to the delegate as
// a navigation it may refuse before the next hop is fetched. Scripts given to the view are
// recorded, not run; the page's title is read from its <title> element. Main thread only: the
// delegate hears everything from the run loop (host::RunDueTasks).
namespace host {

enum class WebNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Domains of a load error: the URL-loading system's codes, and the frame loader's.
constexpr const char* kWebURLErrorDomain = "URLLoadingErrorDomain";
constexpr const char* kWebFrameErrorDomain = "WebFrameLoadErrorDomain";
constexpr int kWebErrorCancelled = -999;
constexpr int kWebErrorBadURL = -1000;
constexpr int kWebErrorTimedOut = -1001;
constexpr int kWebErrorUnsupportedURL = -1002;
constexpr int kWebErrorCannotFindHost = -1003;
constexpr int kWebErrorCannotConnect = -1004;
constexpr int kWebErrorTooManyRedirects = -1007;
constexpr int kWebErrorNotConnected = -1009;
constexpr int kWebErrorBadServerResponse = -1011;
constexpr int kWebErrorResourceUnavailable = -1008;
// A navigation the delegate refused stops the frame's load.
constexpr int kWebErrorFrameLoadInterrupted = 102;

struct WebLoadError {
    std::string domain;
    int code = 0;
    std::string description;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation, the first request and each redirect alike; true lets it load.
    virtual bool webViewShouldStartLoad(const std::string& /*url*/, WebNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad() {}
    virtual void webViewDidFinishLoad() {}
    virtual void webViewDidFailLoad(const WebLoadError& /*error*/) {}
};

class WebView {
public:
    // Hops after which a page stops redirecting with kWebErrorTooManyRedirects.
    static constexpr int kMaxRedirects = 40;
    // Page bodies beyond this are cut; the title is read from what was kept.
    static constexpr size_t kMaxPageBytes = 1024 * 1024;
    static constexpr size_t kMaxTitleBytes = 200;
    static constexpr size_t kMaxRecordedScripts = 64;

    WebView();
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Not owned; null for none.
    void setDelegate(WebViewDelegate* delegate) { mDelegate = delegate; }
    // Replaces any load in flight. Only http and https pages are fetched; any other address the
    // delegate lets through fails with kWebErrorUnsupportedURL.
    void loadRequest(const std::string& url, double timeoutSeconds = 30.0);
    void reload();
    // Abandons the load in flight; the delegate hears nothing more of it.
    void stopLoading();
    bool isLoading() const { return mLoading; }

    // Recorded, not run; "document.title" answers the page's title, anything else "".
    std::string stringByEvaluatingJavaScript(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return mScripts; }

    // The address of the page shown (after its redirects), its title and its body.
    const std::string& currentURL() const { return mURL; }
    const std::string& title() const { return mTitle; }
    const std::string& body() const { return mBody; }
    // How many hops the current load has fetched.
    int hops() const { return mHops; }

    // The text of the first <title> element, whitespace collapsed, at most kMaxTitleBytes (cut at
    // a character boundary); empty without one.
    // Only the page's first 64 KiB are looked at; control characters count as white space.
    static std::string ExtractTitle(const char* data, size_t length);
    static std::string ExtractTitle(const std::string& page);

    struct Hop;
    struct Channel;

private:
    void startHop(const std::string& url);
    void hopDone(const Hop& hop);
    void fail(int code, const std::string& description, const char* domain = kWebURLErrorDomain);
    void joinWorker();

    WebViewDelegate* mDelegate = nullptr; // not owned
    std::shared_ptr<Channel> mChannel;
    std::unique_ptr<class WebViewWorker> mWorker;
    std::string mRequestURL;
    std::string mURL;
    std::string mTitle;
    std::string mBody;
    std::vector<std::string> mScripts;
    double mTimeout = 30.0;
    int mHops = 0;
    bool mLoading = false;
};

// Cuts text to at most maxBytes without splitting a UTF-8 sequence.
void CutUTF8(std::string& text, size_t maxBytes);

} // namespace host
