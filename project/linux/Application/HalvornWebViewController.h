#pragma once

#include "OverlayDraw.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NPHTTPClient;

// The web notice: a panel in a rectangle of the screen showing a fetched page (its title and its
// text as plain paragraphs; no page layout) with an activity indicator while the page loads. The page is fetched with
// the engine's HTTP client on its own thread; its loading events reach the web view manager's
// callback on the main thread, from PollEvents in the frame step.
class HalvornWebViewController {
public:
    enum class Event { StartLoad, FinishLoad, FailLoad };

    static constexpr size_t kMaxTitleBytes = 200;
    static constexpr size_t kMaxTextBytes = 4096;

    HalvornWebViewController();
    ~HalvornWebViewController();
    HalvornWebViewController(const HalvornWebViewController&) = delete;
    HalvornWebViewController& operator=(const HalvornWebViewController&) = delete;

    // Replaces any page with the one at address, in frame (render pixels). Only http and https
    // addresses are fetched; any other fails to load.
    void showWebNotice(const std::string& address, const overlay::Rect& frame);
    void hideWebNotice() { releaseWebView(); }
    // Abandons the page's request and drops its view.
    void releaseWebView();

    // Delivers the loading events that arrived since the last call to the registered callback.
    void PollEvents();
    void Draw(int64_t nowMs) const;

    bool HasWebView() const { return mHasWebView; }
    bool IndicatorAnimating() const { return mIndicatorAnimating; }
    const std::string& PageTitle() const { return mTitle; }
    const std::string& PageText() const { return mText; }
    overlay::Rect Frame() const { return mFrame; }

    // The text of the first <title> element of an HTML page, whitespace collapsed, at most
    // kMaxTitleBytes (cut at a character boundary); empty when there is none.
    static std::string ExtractTitle(const char* data, size_t length);
    // The readable text of an HTML page's body (of the whole page when it has no <body>), without
    // its tags, scripts and styles: one line per paragraph (a heading, paragraph, list item, line
    // break or division ends one), white space collapsed, the common character entities decoded;
    // at most kMaxTextBytes (cut at a character boundary).
    static std::string ExtractText(const char* data, size_t length);
    // The lines of text, its own lines broken further at spaces where measure finds a line wider
    // than width (a single word wider than width stays whole on its line).
    static std::vector<std::string> WrapText(const std::string& text, float width,
                                             const std::function<float(const std::string&)>& measure);

    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    void webViewDidFailLoad();

    // State shared with the request thread.
    struct Inbox;
    // What one request's thread needs: where to post and for which page.
    struct Ticket;

private:
    std::shared_ptr<Inbox> mInbox;
    std::unique_ptr<NPHTTPClient> mClient;
    std::unique_ptr<Ticket> mTicket; // outlives the client's request
    uint32_t mGeneration = 0;
    bool mHasWebView = false;
    bool mHasIndicator = false;
    bool mIndicatorAnimating = false;
    overlay::Rect mFrame;
    std::string mTitle;
    std::string mText;
};
