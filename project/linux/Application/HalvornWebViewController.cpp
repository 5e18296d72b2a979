/*
 * Fetches a web page, reduces it to a title and plain lines of text, and draws them as a panel.
 * showWebNotice drops the former page, queues StartLoad and starts the request; OnPageLoaded
 * extracts the text on the request's thread and posts the outcome to the inbox. PollEvents then
 * takes the inbox on the main thread, stores the title and text and tells the web view manager's
 * handler. The inbox, under its mutex, is what the two threads share, and a generation number ties
 * each event to its page. Draw shows nothing until PollEvents has delivered a page, except the
 * empty panel and its indicator.
 */
#include "HalvornWebViewController.h"

#include "HostOpenURL.h"
#include "HostWebView.h"
#include "NPHTTPClient.h"
#include "WebViewManager.h"
#include "r3aLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>

// Events posted by the request thread, taken by the main thread's poll. Each carries the
// generation of the page it belongs to, so that the events of a page already replaced are dropped.
struct HalvornWebViewController::Inbox {
    struct Item {
        uint32_t generation;
        Event event;
        std::string title;
        // The title and text are filled for FinishLoad alone; the other events carry empty
        // strings.
        std::string text;
    };
    std::mutex mutex;
    std::vector<Item> items;
};

// The generation is a copy, so the request's thread never reads mGeneration, which the main thread
// changes. The shared pointer keeps the inbox alive for as long as the ticket exists.
struct HalvornWebViewController::Ticket {
    std::shared_ptr<Inbox> inbox;
    uint32_t generation = 0;
};

namespace {

// The prefix must be lower case, since only the text's characters are lowered before comparing.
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
    // The item starts as a failure, and only status 0 turns it into a finished load. A finished
    // load with null data is still a success, with empty title and text.
    HalvornWebViewController::Inbox::Item item{ticket->generation, HalvornWebViewController::Event::FailLoad,
                                               std::string(), std::string()};
    if (status == 0) {
        item.event = HalvornWebViewController::Event::FinishLoad;
        item.title = HalvornWebViewController::ExtractTitle(static_cast<const char*>(data),
                                                            data != nullptr ? length : 0);
        item.text = HalvornWebViewController::ExtractText(static_cast<const char*>(data),
                                                          data != nullptr ? length : 0);
    }
    // The lock is taken after the extraction, so parsing a long page does not hold up the main
    // thread's poll.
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
    mText.clear();
    // releaseWebView has already raised the number once, so each showing moves it by two: the
    // first page gets generation 2.
    ++mGeneration;

    // Held until the function returns, across HttpGet. The callback must therefore run on another
    // thread, because a std::mutex cannot be locked twice by the same one. StartLoad is queued
    // before the request begins, so it comes ahead of the result.
    std::lock_guard<std::mutex> lock(mInbox->mutex);
    mInbox->items.push_back({mGeneration, Event::StartLoad, std::string(), std::string()});
    if (!IsWebAddress(address)) {
        r3aLog("Web notice refused an address that is not http or https: %s",
               host::RedactURLForLog(address).c_str());
        // A refusal goes through the inbox as well, so the handler hears StartLoad and then
        // FailLoad from a later poll, not from inside this call.
        mInbox->items.push_back({mGeneration, Event::FailLoad, std::string(), std::string()});
        return;
    }
    mTicket = std::make_unique<Ticket>();
    mTicket->inbox = mInbox;
    mTicket->generation = mGeneration;
    mClient = std::make_unique<NPHTTPClient>();
    // The client gets a bare pointer to the ticket, so mTicket must stay in place until
    // CancelRequest has returned.
    if (!mClient->HttpGet(address, &OnPageLoaded, mTicket.get(), nullptr)) {
        r3aLog("Web notice could not start loading %s", host::RedactURLForLog(address).c_str());
        mInbox->items.push_back({mGeneration, Event::FailLoad, std::string(), std::string()});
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
    mText.clear();
    // Events of the released page are no longer wanted.
    ++mGeneration;
}

void HalvornWebViewController::PollEvents() {
    std::vector<Inbox::Item> items;
    {
        // The items are swapped out so that the handlers run without the lock: a handler may call
        // showWebNotice, which takes the same mutex.
        std::lock_guard<std::mutex> lock(mInbox->mutex);
        items.swap(mInbox->items);
    }
    for (Inbox::Item& item : items) {
        // Compared anew for each item, because a handler called earlier in this loop may have
        // replaced or hidden the page. If it hides the page on StartLoad, the FailLoad queued
        // behind it is skipped.
        if (item.generation != mGeneration) {
            continue;
        }
        switch (item.event) {
            case Event::StartLoad:
                webViewDidStartLoad();
                break;
            case Event::FinishLoad:
                // Stored before the handler is told, so that it already finds the new title and
                // text.
                mTitle = std::move(item.title);
                mText = std::move(item.text);
                webViewDidFinishLoad();
                break;
            case Event::FailLoad:
                webViewDidFailLoad();
                break;
        }
    }
}

// Looked up for every event, so a handler changed between events takes effect at once; without a
// manager or a handler the event passes silently.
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
    // The page: a cream panel with the page's title, as far as it fits, and its text in night
    // letters below, wrapped at words, as many lines as fit.
    overlay::DrawColorRect(mFrame, 0.97f, 0.96f, 0.92f, 1.0f);
    const int32_t titleSize = 24;
    float top = mFrame.y + 8.0f;
    // With a title, the bar takes 40 points and the text starts 48 below the frame's top; without
    // one, or in a frame too low for it, the text starts 8 below.
    if (!mTitle.empty() && mFrame.height > static_cast<float>(titleSize)) {
        overlay::DrawColorRect({mFrame.x, mFrame.y, mFrame.width, static_cast<float>(titleSize + 16)}, 0.18f,
                               0.16f, 0.31f, 1.0f);
        overlay::DrawText(mTitle, titleSize, mFrame.x + 8.0f, mFrame.y + 8.0f);
        top = mFrame.y + static_cast<float>(titleSize + 16) + 8.0f;
    }
    const int32_t textSize = 20;
    const float lineHeight = static_cast<float>(textSize) + 6.0f;
    for (const std::string& line : WrapText(mText, mFrame.width - 16.0f, [textSize](const std::string& text) {
             return overlay::MeasureText(text, textSize);
         })) {
        // Only whole lines are drawn. In a frame 200 high with a title, five lines of 26 end at
        // 178, and a sixth would reach 204.
        if (top + lineHeight > mFrame.y + mFrame.height) {
            break;
        }
        overlay::DrawText(line, textSize, mFrame.x + 8.0f, top, 0.18f, 0.16f, 0.31f);
        top += lineHeight;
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

namespace {

// The name of the tag that starts at page[at] ('<'), lower case, without '/' or attributes.
std::string TagName(const std::string& lower, size_t at) {
    size_t i = at + 1;
    if (i < lower.size() && lower[i] == '/') {
        ++i;
    }
    size_t end = i;
    // Digits count, so "h1" is read whole. "<br/>" gives "br", and "<!--" gives an empty name,
    // which matches no known tag.
    while (end < lower.size() && std::isalnum(static_cast<unsigned char>(lower[end]))) {
        ++end;
    }
    return lower.substr(i, end - i);
}

// ExtractText asks this for opening and closing tags alike; endLine keeps the pair from leaving a
// blank line.
bool EndsParagraph(const std::string& tag) {
    static const char* const kBlocks[] = {"p", "br", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6",
                                          "ul", "ol", "table", "section", "article", "header", "footer"};
    return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&tag](const char* block) { return tag == block; });
}

} // namespace

std::string HalvornWebViewController::ExtractText(const char* data, size_t length) {
    if (data == nullptr || length == 0) {
        return std::string();
    }
    // Only the first 64 KiB of a page are read, as for its title.
    const std::string page(data, std::min<size_t>(length, 64 * 1024));
    // Lowered byte by byte, so both strings have the same length and a position found in one holds
    // in the other.
    std::string lower = page;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    size_t at = 0;
    const size_t body = lower.find("<body");
    if (body != std::string::npos) {
        at = body;
    } else if (const size_t head = lower.find("</head"); head != std::string::npos) {
        at = head;
    }
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}};
    std::string text;
    // A space seen but not yet written. It is written only when more text follows on the same
    // line, so "a", a line feed, blanks and "b" become "a b".
    bool space = false;
    const auto endLine = [&text, &space] {
        // Spaces can stand at the end here because a decoded &nbsp; is written directly.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        if (!text.empty() && text.back() != '\n') {
            text.push_back('\n');
        }
        space = false;
    };
    while (at < page.size() && text.size() <= kMaxTextBytes) {
        const char c = page[at];
        if (c == '<') {
            const std::string tag = TagName(lower, at);
            // Tested before the general tag case, because a comment may itself contain '>'. An
            // unclosed one swallows the rest of the page.
            if (lower.compare(at, 4, "<!--") == 0) {
                const size_t close = lower.find("-->", at + 4);
                at = close == std::string::npos ? page.size() : close + 3;
                continue;
            }
            if ((tag == "script" || tag == "style" || tag == "head" || tag == "title") && lower[at + 1] != '/') {
                // What they hold is no text of the page.
                const size_t close = lower.find("</" + tag, at);
                // Stops at the closing tag, not past it; the next round skips that like any other
                // tag.
                at = close == std::string::npos ? page.size() : close;
                continue;
            }
            const size_t close = lower.find('>', at);
            at = close == std::string::npos ? page.size() : close + 1;
            if (EndsParagraph(tag)) {
                endLine();
            }
            continue;
        }
        if (c == '&') {
            const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities), [&lower, at](const auto& e) {
                return lower.compare(at, std::strlen(e.first), e.first) == 0;
            });
            // Each entity is decoded once: "&amp;lt;" yields "&lt;". An unknown one falls through,
            // and its '&' is kept as ordinary text.
            if (entity != std::end(kEntities)) {
                if (space && !text.empty() && text.back() != '\n') {
                    text.push_back(' ');
                }
                space = false;
                text += entity->second;
                at += std::strlen(entity->first);
                continue;
            }
        }
        // Unsigned, because the bytes of UTF-8 letters could be negative as plain char and pass
        // for control characters.
        const auto u = static_cast<unsigned char>(c);
        ++at;
        if (u < 0x20 || u == ' ' || u == 0x7F) {
            // Control characters and runs of white space become one space.
            space = !text.empty() && text.back() != '\n';
            continue;
        }
        if (space) {
            text.push_back(' ');
            space = false;
        }
        text.push_back(c);
    }
    endLine();
    if (!text.empty()) {
        // After endLine any text left ends in a line feed, so this removes exactly that one.
        text.pop_back();
    }
    // The loop stops only after passing the limit, so the excess is cut here.
    host::CutUTF8(text, kMaxTextBytes);
    return text;
}

std::vector<std::string> HalvornWebViewController::WrapText(const std::string& text, float width,
                                                            const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines, while an empty line within the text gives an empty one.
    while (start <= text.size() && !text.empty()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        size_t word = start;
        while (word < end) {
            size_t next = text.find(' ', word);
            next = next == std::string::npos || next > end ? end : next;
            const std::string piece = text.substr(word, next - word);
            const std::string longer = line.empty() ? piece : line + " " + piece;
            // Greedy filling. With 10 points a character and a width of 50, "aa bb cc" becomes "aa
            // bb" and "cc". An empty line takes any word, so one that is too wide still gets
            // placed.
            if (!line.empty() && measure(longer) > width) {
                lines.push_back(line);
                line = piece;
            } else {
                line = longer;
            }
            word = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
