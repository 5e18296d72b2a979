#include "HalvornWebViewController.h"

#include "HostOpenURL.h"
#include "HostWebView.h"
#include "NPHTTPClient.h"
#include "WebViewManager.h"
#include "r3aLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Events posted by the request thread, taken by the main thread's poll. Each carries the
// generation of the page it belongs to, so that the events of a page already replaced are dropped.
struct HalvornWebViewController::Inbox {
    struct Item {
        uint32_t generation;
        Event event;
        std::string title;
    };
    std::mutex mutex;
    std::vector<Item> items;
};

struct HalvornWebViewController::Ticket {
    std::shared_ptr<Inbox> inbox;
    uint32_t generation = 0;
};

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Only web pages are fetched: no file, data or other scheme reaches the HTTP client.
bool IsWebAddress(const std::string& address) {
    return host::IsOpenableURL(address) &&
           (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://"));
}

} // namespace

// Runs on the request's thread: only posts.
static void OnPageLoaded(uint32_t status, void* data, uint32_t length, void* user) {
    auto* ticket = static_cast<HalvornWebViewController::Ticket*>(user);
    HalvornWebViewController::Inbox::Item item{ticket->generation, HalvornWebViewController::Event::FailLoad,
                                               std::string()};
    if (status == 0) {
        item.event = HalvornWebViewController::Event::FinishLoad;
        item.title = HalvornWebViewController::ExtractTitle(static_cast<const char*>(data),
                                                            data != nullptr ? length : 0);
    }
    std::lock_guard<std::mutex> lock(ticket->inbox->mutex);
    ticket->inbox->items.push_back(std::move(item));
}

HalvornWebViewController::HalvornWebViewController() : mInbox(std::make_shared<Inbox>()) {}

HalvornWebViewController::~HalvornWebViewController() {
    releaseWebView();
}

void HalvornWebViewController::showWebNotice(const std::string& address, const overlay::Rect& frame) {
    releaseWebView();
    // Points and pixels are the same on this platform.
    mFrame = frame;
    mHasWebView = true;
    mHasIndicator = true;
    mIndicatorAnimating = true;
    mTitle.clear();
    ++mGeneration;

    std::lock_guard<std::mutex> lock(mInbox->mutex);
    mInbox->items.push_back({mGeneration, Event::StartLoad, std::string()});
    if (!IsWebAddress(address)) {
        r3aLog("Web notice refused an address that is not http or https: %s",
               host::RedactURLForLog(address).c_str());
        mInbox->items.push_back({mGeneration, Event::FailLoad, std::string()});
        return;
    }
    mTicket = std::make_unique<Ticket>();
    mTicket->inbox = mInbox;
    mTicket->generation = mGeneration;
    mClient = std::make_unique<NPHTTPClient>();
    if (!mClient->HttpGet(address, &OnPageLoaded, mTicket.get(), nullptr)) {
        r3aLog("Web notice could not start loading %s", host::RedactURLForLog(address).c_str());
        mInbox->items.push_back({mGeneration, Event::FailLoad, std::string()});
    }
}

void HalvornWebViewController::releaseWebView() {
    if (mClient) {
        // No callback follows once this returns, so the ticket may go after it.
        mClient->CancelRequest();
        mClient.reset();
    }
    mTicket.reset();
    mHasWebView = false;
    mIndicatorAnimating = false;
    mTitle.clear();
    // Events of the released page are no longer wanted.
    ++mGeneration;
}

void HalvornWebViewController::PollEvents() {
    std::vector<Inbox::Item> items;
    {
        std::lock_guard<std::mutex> lock(mInbox->mutex);
        items.swap(mInbox->items);
    }
    for (Inbox::Item& item : items) {
        if (item.generation != mGeneration) {
            continue;
        }
        switch (item.event) {
            case Event::StartLoad:
                webViewDidStartLoad();
                break;
            case Event::FinishLoad:
                mTitle = std::move(item.title);
                webViewDidFinishLoad();
                break;
            case Event::FailLoad:
                webViewDidFailLoad();
                break;
        }
    }
}

static HalvornGame::WebViewHandler* CallBack() {
    HalvornGame::WebViewManager* manager = HalvornGame::WebViewManager::GetInstance();
    return manager != nullptr ? manager->GetCallBack() : nullptr;
}

void HalvornWebViewController::webViewDidStartLoad() {
    if (HalvornGame::WebViewHandler* handler = CallBack()) {
        handler->OnWebViewDidStartLoad();
    }
}

void HalvornWebViewController::webViewDidFinishLoad() {
    if (!mHasIndicator) {
        return;
    }
    mIndicatorAnimating = false;
    if (HalvornGame::WebViewHandler* handler = CallBack()) {
        handler->OnWebViewDidFinishLoad();
    }
}

void HalvornWebViewController::webViewDidFailLoad() {
    if (HalvornGame::WebViewHandler* handler = CallBack()) {
        handler->OnWebViewDidFailLoad();
    }
}

void HalvornWebViewController::Draw(int64_t nowMs) const {
    if (!mHasWebView) {
        return;
    }
    // The page: a cream panel with the page's title, as far as it fits.
    overlay::DrawColorRect(mFrame, 0.97f, 0.96f, 0.92f, 1.0f);
    const int32_t titleSize = 24;
    if (!mTitle.empty() && mFrame.height > static_cast<float>(titleSize)) {
        overlay::DrawColorRect({mFrame.x, mFrame.y, mFrame.width, static_cast<float>(titleSize + 16)}, 0.18f,
                               0.16f, 0.31f, 1.0f);
        overlay::DrawText(mTitle, titleSize, mFrame.x + 8.0f, mFrame.y + 8.0f);
    }
    if (mIndicatorAnimating) {
        // The indicator covers the page: white at half strength, half transparent.
        overlay::DrawColorRect(mFrame, 0.5f, 0.5f, 0.5f, 0.5f);
        overlay::DrawActivityIndicator(mFrame.x + mFrame.width / 2.0f, mFrame.y + mFrame.height / 2.0f, 40.0f,
                                       nowMs);
    }
}

std::string HalvornWebViewController::ExtractTitle(const char* data, size_t length) {
    return host::WebView::ExtractTitle(data, length);
}
