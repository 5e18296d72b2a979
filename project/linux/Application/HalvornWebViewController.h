#pragma once

#include "OverlayDraw.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NPHTTPClient;

// The web notice: a panel in a rectangle of the screen showing a fetched page (its title only;
// no page rendering) with an activity indicator while the page loads. The page is fetched with
// the engine's HTTP client on its own thread; its loading events reach the web view manager's
// callback on the main thread, from PollEvents in the frame step.
class HalvornWebViewController {
public:
    enum class Event { StartLoad, FinishLoad, FailLoad };

    static constexpr size_t kMaxTitleBytes = 200;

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
    overlay::Rect Frame() const { return mFrame; }

    // The text of the first <title> element of an HTML page, whitespace collapsed, at most
    // kMaxTitleBytes (cut at a character boundary); empty when there is none.
    static std::string ExtractTitle(const char* data, size_t length);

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
};
