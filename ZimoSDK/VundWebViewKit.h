#pragma once

#include "HostWebView.h"

#include <memory>
#include <optional>
#include <string>

class VundWebViewKit;
class VundWebWindowView;

// What a web window tells its owner; every operation is optional.
class VundWebViewKitDelegate {
public:
    virtual ~VundWebViewKitDelegate() = default;
    // The window closed; the last load error or nothing.
    virtual void webViewKitDidFinishedWithError(VundWebViewKit& /*kit*/,
                                                const std::optional<host::WebLoadError>& /*error*/) {}
    virtual void webViewKitDidLoadWithContentError(VundWebViewKit& /*kit*/,
                                                   const host::WebLoadError& /*error*/) {}
    virtual void webViewKitDidLoadWithNetworkError(VundWebViewKit& /*kit*/,
                                                   const host::WebLoadError& /*error*/) {}
    virtual bool webViewKitShouldStartLoad(VundWebViewKit& /*kit*/, const std::string& /*url*/,
                                           host::WebNavigationType /*type*/) {
        return true;
    }
};

// What the controller inside the window tells its kit.
class VundWebViewControllerDelegate {
public:
    virtual ~VundWebViewControllerDelegate() = default;
    virtual void webViewControllerDidClose(const std::optional<host::WebLoadError>& /*lastError*/) {}
    virtual void webViewControllerDidFailLoad(const host::WebLoadError& /*error*/) {}
    virtual void webViewControllerDidFinishLoad() {}
    virtual bool webViewControllerShouldStartLoad(const std::string& /*url*/,
                                                  host::WebNavigationType /*type*/) {
        return true;
    }
};

// The page inside a web window: the web view and its busy state.
class VundWebViewController : public host::WebViewDelegate {
public:
    static constexpr double kTimeoutSeconds = 30.0;

    VundWebViewController(std::string url, std::string title, VundWebViewControllerDelegate* delegate);
    ~VundWebViewController() override;
    VundWebViewController(const VundWebViewController&) = delete;
    VundWebViewController& operator=(const VundWebViewController&) = delete;

    // Builds the web view and loads the page.
    void viewDidLoad();
    void loadURL();
    void stopLoad();
    // Tells the delegate of the close with the last error, then forgets it.
    void doClose();

    void setRequestURL(const std::string& url) { mRequestURLStr = url; }
    void setWebTitle(const std::string& title) { mWebTitle = title; }
    void setDelegate(VundWebViewControllerDelegate* delegate) { mDelegate = delegate; }
    const std::string& webTitle() const { return mWebTitle; }
    const std::string& requestURL() const { return mRequestURLStr; }
    bool indicatorAnimating() const { return mIndicatorAnimating; }
    const std::optional<host::WebLoadError>& error() const { return mError; }
    host::WebView* webview() { return mWebview.get(); }

    bool webViewShouldStartLoad(const std::string& url, host::WebNavigationType type) override;
    void webViewDidStartLoad() override { mIndicatorAnimating = true; }
    void webViewDidFinishLoad() override;
    void webViewDidFailLoad(const host::WebLoadError& error) override;

private:
    std::unique_ptr<host::WebView> mWebview;
    bool mIndicatorAnimating = false;
    std::string mWebTitle;
    std::string mRequestURLStr;
    std::optional<host::WebLoadError> mError;
    VundWebViewControllerDelegate* mDelegate = nullptr; // not owned
};

// A modal web window over the game: a navigation bar with the title and a close button above the
// page. The window is drawn with the game's GUI when there is one; without it (tests, tools) the
// kit keeps the same state and events. Main thread only.
class VundWebViewKit : public VundWebViewControllerDelegate {
public:
    VundWebViewKit();
    VundWebViewKit(std::string url, std::string title, VundWebViewKitDelegate* delegate);
    ~VundWebViewKit() override;
    VundWebViewKit(const VundWebViewKit&) = delete;
    VundWebViewKit& operator=(const VundWebViewKit&) = delete;

    virtual bool open();
    bool openWithUrl(const std::string& url, const std::string& title, VundWebViewKitDelegate* delegate);
    virtual bool loadURL(const std::string& url, const std::string& title, VundWebViewKitDelegate* delegate);
    // A controller for the page without a window of its own.
    VundWebViewController* getViewController(const std::string& url, const std::string& title,
                                             VundWebViewKitDelegate* delegate);
    // The close's end (the window dropped) comes at the next run-loop turn, as an animation's would.
    void doClose();
    void doCloseWithNotAnimation();
    void onClickClose();
    void closeWindow();

    bool isOpen() const { return mWindowOpen; }
    bool isClosing() const { return mIsClosing; }
    const std::string& requestUrl() const { return mRequestUrl; }
    const std::string& webTitle() const { return mWebTitle; }
    VundWebViewController* webViewController() { return mWebViewController.get(); }
    void setDelegate(VundWebViewKitDelegate* delegate) { mDelegate = delegate; }
    VundWebViewKitDelegate* delegate() const { return mDelegate; }

    // The window open now, if any (tests and the page's screenshot).
    static VundWebViewKit* OpenKit();

    void webViewControllerDidClose(const std::optional<host::WebLoadError>& lastError) override;
    void webViewControllerDidFailLoad(const host::WebLoadError& error) override;
    void webViewControllerDidFinishLoad() override;
    bool webViewControllerShouldStartLoad(const std::string& url, host::WebNavigationType type) override;

protected:
    std::weak_ptr<VundWebViewKit*> aliveToken() const { return mAlive; }
    void store(const std::string& url, const std::string& title, VundWebViewKitDelegate* delegate);

private:
    // What open does for this kit; derived kits' own open builds the address first.
    bool openWindow();
    void close(bool animated);
    void makeController();

    std::unique_ptr<VundWebViewController> mWebViewController;
    bool mIsClosing = false;
    std::string mRequestUrl;
    std::string mWebTitle;
    VundWebViewKitDelegate* mDelegate = nullptr; // not owned
    std::unique_ptr<VundWebWindowView> mWindow;
    bool mWindowOpen = false;
    // Ends with the kit, so that a close finishing later finds it gone.
    std::shared_ptr<VundWebViewKit*> mAlive = std::make_shared<VundWebViewKit*>(this);
};
