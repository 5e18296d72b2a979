/*
 * Fetches web pages with libcurl, one worker thread per hop, and reports the outcome to a delegate
 * on the main thread. A load runs from loadRequest or reload through startHop to FetchHop on the
 * worker; the answer is posted back to hopDone, which starts the next hop, fails, or stores the
 * page. Worker and view share a cancel flag for each hop and a Channel that outlives the view
 * while an answer is queued. A worker is joined before the next one starts, so at most one hop is
 * in flight.
 */
#include "HostWebView.h"

#include "HostLog.h"
#include "HostRunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

namespace host {

// What one fetch brought back, handed from its thread to the main thread.
struct WebView::Hop {
    std::string url;
    // Stays 0 when the transfer fails, since it is read only after CURLE_OK.
    long status = 0;
    std::string redirect;
    std::string body;
    CURLcode result = CURLE_OK;
};

// The main thread's link to the view: the view forgets it when it goes, so late answers land nowhere.
struct WebView::Channel {
    WebView* owner = nullptr;
    // The cancel flag of the hop in flight, compared by pointer to tell whether an answer belongs
    // to that hop; null between hops.
    std::shared_ptr<std::atomic<bool>> current;
};

class WebViewWorker {
public:
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancelled;
};

namespace {

// Reports all n bytes as taken even when some are dropped, because curl fails a transfer whose
// callback returns less. With 1,048,000 bytes held and 16,384 arriving, room is 576: that many are
// appended and 16,384 is returned.
size_t WebViewCollect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    const size_t room = WebView::kMaxPageBytes - std::min(body->size(), WebView::kMaxPageBytes);
    body->append(data, std::min(n, room));
    return n;
}

// A nonzero return makes curl abort the transfer, which is how a cancel from the main thread
// reaches a blocked curl_easy_perform.
int WebViewProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

bool IsWebScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void FetchHop(WebView::Hop& hop, double timeout, std::atomic<bool>* cancelled) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        hop.result = CURLE_FAILED_INIT;
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are the delegate's to decide: each one comes back as a hop of its own.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // The limit covers one whole transfer, so each redirect gets the full time again; 30.0 becomes
    // 30000 ms.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The page is asked afresh every time: nothing cached locally is used.
    struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WebViewCollect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop.body);
    // Curl calls the progress function only when this is 0; without it a cancel would go unnoticed
    // until the transfer ended.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WebViewProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancelled);
    hop.result = curl_easy_perform(curl);
    if (hop.result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &hop.status);
        char* location = nullptr;
        // With following turned off, curl still resolves the Location header to an absolute
        // address. The string belongs to the handle, so it is copied before the cleanup below.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
            hop.redirect = location;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

int ErrorCodeOf(CURLcode result) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return kWebErrorTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
            return kWebErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return kWebErrorCannotConnect;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kWebErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return kWebErrorBadURL;
        default:
            return kWebErrorBadServerResponse;
    }
}

} // namespace

WebView::WebView() : mChannel(std::make_shared<Channel>()) {
    mChannel->owner = this;
}

// Tasks still queued hold the channel, not the view, and stop when they find owner null.
WebView::~WebView() {
    mChannel->owner = nullptr;
    joinWorker();
}

// The flag is set before the join, so the caller waits for an aborted transfer rather than a full
// one. Clearing current also makes an answer already queued by this worker stale.
void WebView::joinWorker() {
    if (!mWorker) {
        return;
    }
    mWorker->cancelled->store(true);
    if (mWorker->thread.joinable()) {
        mWorker->thread.join();
    }
    mWorker.reset();
    mChannel->current.reset();
}

// The old load is stopped before the delegate is asked, so a refusal leaves the view idle, with no
// failure reported and the former address kept. A timeout of zero or less becomes 30 seconds.
void WebView::loadRequest(const std::string& url, double timeoutSeconds) {
    stopLoading();
    mTimeout = timeoutSeconds > 0.0 ? timeoutSeconds : 30.0;
    mHops = 0;
    if (mDelegate != nullptr && !mDelegate->webViewShouldStartLoad(url, WebNavigationType::Other)) {
        return;
    }
    mRequestURL = url;
    mLoading = true;
    if (mDelegate != nullptr) {
        mDelegate->webViewDidStartLoad();
    }
    startHop(url);
}

void WebView::reload() {
    if (!mRequestURL.empty()) {
        // startHop moves mURL along with each redirect, so a reload goes to the last address
        // reached, not the one first requested.
        const std::string url = mURL.empty() ? mRequestURL : mURL;
        stopLoading();
        mHops = 0;
        if (mDelegate != nullptr && !mDelegate->webViewShouldStartLoad(url, WebNavigationType::Reload)) {
            return;
        }
        mLoading = true;
        if (mDelegate != nullptr) {
            mDelegate->webViewDidStartLoad();
        }
        startHop(url);
    }
}

void WebView::stopLoading() {
    joinWorker();
    mLoading = false;
}

void WebView::startHop(const std::string& url) {
    joinWorker();
    mURL = url;
    if (!IsWebScheme(url)) {
        fail(kWebErrorUnsupportedURL, "only web pages load here");
        return;
    }
    // Counted after the scheme check, so an address that is never fetched is no hop.
    ++mHops;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    mChannel->current = cancelled;
    mWorker = std::make_unique<WebViewWorker>();
    mWorker->cancelled = cancelled;
    const double timeout = mTimeout;
    std::shared_ptr<Channel> channel = mChannel;
    // The thread captures copies and shared pointers but not the view, which is reached only
    // inside the posted task.
    mWorker->thread = std::thread([url, timeout, cancelled, channel]() {
        auto hop = std::make_shared<Hop>();
        hop->url = url;
        FetchHop(*hop, timeout, cancelled.get());
        if (cancelled->load()) {
            return;
        }
        PerformOnMainThread([channel, cancelled, hop]() {
            WebView* view = channel->owner;
            // The load may have been stopped or replaced, or the view destroyed, after this task
            // was queued.
            if (view == nullptr || channel->current != cancelled || cancelled->load()) {
                return;
            }
            view->hopDone(*hop);
        });
        // Said once the answer waits for the loop: a test that holds the loop until this line
        // knows the loop's next step shows it.
        Log("WebView: an answer is in; the next step takes it");
    });
}

// The worker is joined and released before the delegate is called or another hop begins, because
// destroying a joinable std::thread ends the process.
void WebView::hopDone(const Hop& hop) {
    if (mWorker && mWorker->thread.joinable()) {
        mWorker->thread.join();
    }
    mWorker.reset();
    mChannel->current.reset();
    if (hop.result != CURLE_OK) {
        fail(ErrorCodeOf(hop.result), curl_easy_strerror(hop.result));
        return;
    }
    // Any other status finishes as a page, 404 and 500 included, as does a 3xx without a redirect
    // address.
    if (hop.status >= 300 && hop.status < 400 && !hop.redirect.empty()) {
        // The first request counts as hop 1, so 39 redirects are followed and the fortieth fails.
        if (mHops >= kMaxRedirects) {
            fail(kWebErrorTooManyRedirects, "too many redirects");
            return;
        }
        if (mDelegate != nullptr &&
            !mDelegate->webViewShouldStartLoad(hop.redirect, WebNavigationType::Other)) {
            fail(kWebErrorFrameLoadInterrupted, "frame load interrupted", kWebFrameErrorDomain);
            return;
        }
        startHop(hop.redirect);
        return;
    }
    mLoading = false;
    // Title and body are in place before the delegate hears of the finish, so it can read them
    // from the callback.
    mBody = hop.body;
    mTitle = ExtractTitle(mBody);
    if (mDelegate != nullptr) {
        mDelegate->webViewDidFinishLoad();
    }
}

// The title and body of the last finished page are kept.
void WebView::fail(int code, const std::string& description, const char* domain) {
    mLoading = false;
    if (mDelegate != nullptr) {
        mDelegate->webViewDidFailLoad(WebLoadError{domain, code, description});
    }
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    if (mScripts.size() >= kMaxRecordedScripts) {
        mScripts.erase(mScripts.begin());
    }
    mScripts.push_back(script);
    return script == "document.title" ? mTitle : std::string();
}

std::string WebView::ExtractTitle(const std::string& page) {
    return ExtractTitle(page.data(), page.size());
}

std::string WebView::ExtractTitle(const char* data, size_t length) {
    if (data == nullptr || length == 0) {
        return std::string();
    }
    // Only the head of a page is looked at.
    const size_t limit = std::min<size_t>(length, 64 * 1024);
    // Lowered byte by byte, so positions found here hold in data too, from which the title is
    // taken with its case intact.
    std::string lower(data, limit);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    size_t open = lower.find("<title");
    if (open == std::string::npos) {
        return std::string();
    }
    const size_t after = open + 6;
    // "<titlex" is another element.
    if (after < lower.size() && lower[after] != '>' &&
        !std::isspace(static_cast<unsigned char>(lower[after]))) {
        return std::string();
    }
    const size_t start = lower.find('>', open);
    if (start == std::string::npos) {
        return std::string();
    }
    // A closing tag beyond the limit counts as missing and gives an empty title.
    const size_t end = lower.find("</title", start + 1);
    if (end == std::string::npos) {
        return std::string();
    }
    std::string title;
    bool space = false;
    // A space is written only once a further character follows, so both ends are trimmed: "  A \n
    // B " gives "A B".
    for (size_t i = start + 1; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 || c == ' ' || c == 0x7F) {
            // Control characters and runs of white space become one space.
            space = !title.empty();
            continue;
        }
        if (space) {
            title.push_back(' ');
            space = false;
        }
        title.push_back(static_cast<char>(c));
    }
    CutUTF8(title, kMaxTitleBytes);
    return title;
}

// Steps back while the first byte to be dropped is a continuation byte. Cutting 61 C3 A9 to 2
// bytes finds A9 at index 2, then C3 at index 1, and keeps only 61.
void CutUTF8(std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return;
    }
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    text.resize(cut);
}

} // namespace host
