/*
 * Runs a modal web window in which a kit owns the drawn window and a page controller, and the
 * controller owns the web view. Load events go up from the web view to the controller and then to
 * the kit, which updates the window's text and informs its own delegate. A close may start from
 * the button, the owner or the page, and the flags and the controller's cleared delegate keep
 * these routes from repeating each other. A replaced or closed controller is handed to the run
 * loop instead of being deleted on the spot, because one of its callbacks may still be running.
 */
#include "VundWebViewKit.h"

#include "HostRunLoop.h"
#include "VundWebWindowView.h"

#include <utility>

namespace {

VundWebViewKit* gOpenWebKit = nullptr;

} // namespace

// ---- The page ----------------------------------------------------------------------------------

VundWebViewController::VundWebViewController(std::string url, std::string title,
                                             VundWebViewControllerDelegate* delegate)
    : mWebTitle(std::move(title)), mRequestURLStr(std::move(url)), mDelegate(delegate) {}

// Detached before stopLoading, so that anything the stop reports cannot reach a controller that is
// being destroyed.
VundWebViewController::~VundWebViewController() {
    if (mWebview) {
        mWebview->setDelegate(nullptr);
        mWebview->stopLoading();
    }
}

void VundWebViewController::viewDidLoad() {
    mWebview = std::make_unique<host::WebView>();
    mWebview->setDelegate(this);
    loadURL();
}

void VundWebViewController::loadURL() {
    if (mWebview) {
        mWebview->loadRequest(mRequestURLStr, kTimeoutSeconds);
    }
}

void VundWebViewController::stopLoad() {
    if (mWebview) {
        mWebview->stopLoading();
    }
    mIndicatorAnimating = false;
}

// The delegate is cleared before it is called, so a second doClose, even one made from inside the
// callback, finds nobody to tell. Later load events of this page also go nowhere until setDelegate
// is called again.
void VundWebViewController::doClose() {
    VundWebViewControllerDelegate* delegate = mDelegate;
    mDelegate = nullptr;
    if (delegate != nullptr) {
        delegate->webViewControllerDidClose(mError);
    }
}

bool VundWebViewController::webViewShouldStartLoad(const std::string& url, host::WebNavigationType type) {
    return mDelegate == nullptr || mDelegate->webViewControllerShouldStartLoad(url, type);
}

void VundWebViewController::webViewDidFinishLoad() {
    mIndicatorAnimating = false;
    // Only a missing title is taken from the page. Once filled it counts as given, so a later load
    // keeps it unless setWebTitle changes it.
    if (mWebTitle.empty() && mWebview) {
        mWebTitle = mWebview->stringByEvaluatingJavaScript("document.title");
    }
    if (mDelegate != nullptr) {
        mDelegate->webViewControllerDidFinishLoad();
    }
}

// A refused navigation is left out of mError but still passed to the delegate; the kit sorts it
// out itself. mError keeps the latest recorded failure for doClose to report, and a later
// successful load does not clear it.
void VundWebViewController::webViewDidFailLoad(const host::WebLoadError& error) {
    mIndicatorAnimating = false;
    // A navigation its own delegate refused is no failure of the page.
    if (!(error.domain == host::kWebFrameErrorDomain && error.code == host::kWebErrorFrameLoadInterrupted)) {
        mError = error;
    }
    if (mDelegate != nullptr) {
        mDelegate->webViewControllerDidFailLoad(error);
    }
}

// ---- The window --------------------------------------------------------------------------------

VundWebViewKit::VundWebViewKit() = default;

VundWebViewKit::VundWebViewKit(std::string url, std::string title, VundWebViewKitDelegate* delegate)
    : mRequestUrl(std::move(url)), mWebTitle(std::move(title)), mDelegate(delegate) {}

// The token is nulled as well as released, because a callback that has already locked it would
// keep the shared pointer alive. The kit's delegate gets no close notice from here.
VundWebViewKit::~VundWebViewKit() {
    *mAlive = nullptr;
    if (gOpenWebKit == this) {
        gOpenWebKit = nullptr;
    }
    if (mWebViewController) {
        mWebViewController->setDelegate(nullptr);
    }
}

VundWebViewKit* VundWebViewKit::OpenKit() {
    return gOpenWebKit;
}

void VundWebViewKit::store(const std::string& url, const std::string& title,
                           VundWebViewKitDelegate* delegate) {
    mRequestUrl = url;
    mWebTitle = title;
    mDelegate = delegate;
}

void VundWebViewKit::makeController() {
    if (mWebViewController) {
        // The page being replaced says nothing more.
        mWebViewController->setDelegate(nullptr);
        std::shared_ptr<VundWebViewController> old(std::move(mWebViewController));
        old->stopLoad();
        // The empty task shares ownership of the old page, which therefore lives until the task is
        // done. The caller may be inside one of that page's callbacks, for example when a delegate
        // answers a failed load with openWithUrl.
        host::PerformOnMainThread([old]() {});
    }
    mWebViewController = std::make_unique<VundWebViewController>(mRequestUrl, mWebTitle, this);
}

bool VundWebViewKit::open() {
    return openWindow();
}

bool VundWebViewKit::openWindow() {
    // Ends a window this kit still has open, including the notice to the delegate; with none open
    // it returns at once.
    closeWindow();
    std::weak_ptr<VundWebViewKit*> alive = mAlive;
    mWindow = std::make_unique<VundWebWindowView>([alive]() {
        if (auto kit = alive.lock(); kit && *kit != nullptr) {
            (*kit)->onClickClose();
        }
    });
    mWindowOpen = true;
    gOpenWebKit = this;
    mWindow->setTitle(mWebTitle);
    // The loading text goes in before the load begins, so that a result reported straight away is
    // not overwritten by it.
    mWindow->setPage("", true);
    makeController();
    mWebViewController->viewDidLoad();
    return true;
}

bool VundWebViewKit::openWithUrl(const std::string& url, const std::string& title,
                                 VundWebViewKitDelegate* delegate) {
    store(url, title, delegate);
    return openWindow();
}

bool VundWebViewKit::loadURL(const std::string& url, const std::string& title,
                             VundWebViewKitDelegate* delegate) {
    store(url, title, delegate);
    // An open window keeps its controller and web view and only gets a new address. The delegate
    // is attached again because an earlier doClose of the controller may have cleared it.
    if (mWebViewController && mWindowOpen) {
        mWebViewController->setWebTitle(title);
        mWebViewController->setDelegate(this);
        mWebViewController->setRequestURL(url);
        if (mWindow) {
            mWindow->setTitle(title);
            mWindow->setPage("", true);
        }
        mWebViewController->loadURL();
        return true;
    }
    return openWindow();
}

// The kit keeps ownership, so the pointer must not be used after a later open, another call here
// or the kit's end. The page is not loaded yet: viewDidLoad is left to the caller.
VundWebViewController* VundWebViewKit::getViewController(const std::string& url, const std::string& title,
                                                         VundWebViewKitDelegate* delegate) {
    store(url, title, delegate);
    makeController();
    return mWebViewController.get();
}

void VundWebViewKit::doClose() {
    close(true);
}

void VundWebViewKit::doCloseWithNotAnimation() {
    close(false);
}

void VundWebViewKit::close(bool animated) {
    if (!mWindowOpen || mIsClosing) {
        return;
    }
    // Set before anything else runs, so that further close requests made while the end is pending
    // return above instead of queueing a second one.
    mIsClosing = true;
    if (!animated) {
        closeWindow();
        return;
    }
    // The slide out ends at the next turn of the run loop, outside whatever event asked for it.
    std::weak_ptr<VundWebViewKit*> alive = mAlive;
    host::PerformOnMainThread([alive]() {
        if (auto kit = alive.lock(); kit && *kit != nullptr) {
            (*kit)->closeWindow();
        }
    });
}

// The page's doClose reaches webViewControllerDidClose, which tells the delegate and already
// starts the close. The doClose below then returns on mIsClosing; it matters when the controller
// has no delegate left to start it.
void VundWebViewKit::onClickClose() {
    if (mWebViewController) {
        mWebViewController->doClose();
    }
    doClose();
}

void VundWebViewKit::closeWindow() {
    if (!mWindowOpen) {
        return;
    }
    // Cleared before the page is told, because webViewControllerDidClose calls doClose again, and
    // close returns at once when no window is open.
    mWindowOpen = false;
    // The page leaving the screen tells its kit it closed, once.
    if (mWebViewController) {
        mWebViewController->doClose();
    }
    mWindow.reset();
    if (mWebViewController) {
        std::shared_ptr<VundWebViewController> old(std::move(mWebViewController));
        old->setDelegate(nullptr);
        old->stopLoad();
        host::PerformOnMainThread([old]() {});
    }
    // Another kit may have opened since and taken this place; its entry must stay.
    if (gOpenWebKit == this) {
        gOpenWebKit = nullptr;
    }
    mIsClosing = false;
}

// The kit is used again after the delegate returns, so the delegate must not destroy it inside
// this call.
void VundWebViewKit::webViewControllerDidClose(const std::optional<host::WebLoadError>& lastError) {
    if (mDelegate != nullptr) {
        mDelegate->webViewKitDidFinishedWithError(*this, lastError);
    }
    doClose();
}

// The window shows the description in every case, then the kind decides who hears of it: a
// cancelled load is a content error, a refused navigation goes no further, and the rest count as
// network errors.
void VundWebViewKit::webViewControllerDidFailLoad(const host::WebLoadError& error) {
    if (mWindow) {
        mWindow->setPage(error.description, false);
    }
    if (error.domain == host::kWebURLErrorDomain && error.code == host::kWebErrorCancelled) {
        if (mDelegate != nullptr) {
            mDelegate->webViewKitDidLoadWithContentError(*this, error);
        }
        return;
    }
    if (error.domain == host::kWebFrameErrorDomain && error.code == host::kWebErrorFrameLoadInterrupted) {
        return;
    }
    if (mDelegate != nullptr) {
        mDelegate->webViewKitDidLoadWithNetworkError(*this, error);
    }
}

void VundWebViewKit::webViewControllerDidFinishLoad() {
    if (mWindow && mWebViewController) {
        mWindow->setTitle(mWebViewController->webTitle());
        host::WebView* view = mWebViewController->webview();
        // The page area shows the page's title as text; an empty string is still set, so that the
        // loading text disappears.
        mWindow->setPage(view != nullptr && !view->title().empty() ? view->title() : std::string(), false);
    }
}

bool VundWebViewKit::webViewControllerShouldStartLoad(const std::string& url, host::WebNavigationType type) {
    return mDelegate == nullptr || mDelegate->webViewKitShouldStartLoad(*this, url, type);
}
