#pragma once

#include "HostLocation.h"
#include "OverlayDelegate.h"
#include "OverlayHost.h"
#include "ShellOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontNoticeView;
class HalvornWebViewController;
class LoadingNetController;
class LoadingViewController;
class ViewController;
namespace shell {
class ShellWindow;
} // namespace shell

// The tablet frame image laid over the game on tablets: the file, whether it was found, and its
// slot in the sprite texture table once loaded. Keeping the record makes the lay-once check hold.
struct TabletFrameImage {
    std::string path;
    bool found = false;
    uint32_t texture = 0xFFFFFFFF;
};

// The application's delegate: launches the game, relays the life cycle to the game frame's
// entry points, hands launch URLs to the platform wrapper and performs the overlay operations the
// game asks for (registered as the game's overlay delegate from launch until it goes).
class AppDelegate : public HalvornGame::OverlayDelegate, public OverlayHost {
public:
    explicit AppDelegate(shell::ShellOptions launchOptions);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence. False when there is no window or no OpenGL ES 2 context: the game
    // cannot start without them.
    bool didFinishLaunchingWithOptions();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void didReceiveLocalNotification();
    void didRegisterForRemoteNotificationsWithDeviceToken() {}
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& description);
    // Both return the platform wrapper's answer; the shell does not look at the URL.
    bool handleOpenURL(const std::string& url);
    // The last location fix (0 until one); requests and answers live in the host's location service.
    double getLongitude() const { return host::LocationLongitude(); }
    double getLatitude() const { return host::LocationLatitude(); }
    bool openURL(const std::string& url, const std::string& sourceApplication);

    // Lays the tablet frame image once, on device classes 3 and 4 only; runs after every frame step.
    void ShowFrame();

    // Overlay operations of the game.
    void ShowLoading() override;
    void HideLoading() override;
    bool IsFullScreen() override;
    void ShowNetLoading(const HalvornGame::Position& position) override;
    void HideNetLoading() override;
    void ShowLoadFontView() override;
    void HideLoadFontView() override;
    void ShowWebView(const HalvornGame::WebViewInfo& info) override;
    void HideWebView() override;

    // The root view and everything below it take touches, or not.
    void SetInteraction(bool enabled) override;
    void AddOverlayView(OverlayKind kind) override;
    void RemoveOverlayView(OverlayKind kind) override;

    // Runs in every frame step after the game's update: the loading cover's timer and the web
    // notice's loading events.
    void OverlayFrameStep(int64_t nowMs);
    // Draws the overlay views in the order they lie on the root view, over a drawn frame.
    void DrawOverlays(int64_t nowMs);
    // The overlay views on the root view, bottom first.
    const std::vector<OverlayKind>& overlayViews() const { return mOverlayViews; }
    // Creates the web notice view controller and registers this delegate with the game (done by
    // the launch).
    void RegisterOverlays();
    // Gives the delegate a root view controller without a launch (tests).
    void adoptViewController(std::unique_ptr<ViewController> controller);

    LoadingViewController* loadingView() const { return mLoadingView.get(); }
    LoadingNetController* loadingNet() const { return mLoadingNet.get(); }
    HalvornWebViewController* webViewController() const { return mWebViewController.get(); }
    FontNoticeView* fontNotice() const { return mFontNotice.get(); }

    shell::ShellWindow* window() const { return mWindow.get(); }
    ViewController* viewController() const { return mViewController.get(); }
    const TabletFrameImage* backImage() const { return _backImage.get(); }
    TabletFrameImage* mutableBackImage() { return _backImage.get(); }
    const shell::ShellOptions& launchOptions() const { return mLaunchOptions; }

private:
    void initAppPath();
    // --role: the runs use this role from now on.
    void ApplyLaunchRole(int32_t type);

    shell::ShellOptions mLaunchOptions;
    // Declared before the controller so that the controller, and with it the GL context, goes first.
    std::unique_ptr<shell::ShellWindow> mWindow;
    std::unique_ptr<ViewController> mViewController;
    std::unique_ptr<TabletFrameImage> _backImage;
    std::unique_ptr<LoadingViewController> mLoadingView;
    std::unique_ptr<LoadingNetController> mLoadingNet;
    std::unique_ptr<HalvornWebViewController> mWebViewController;
    // The font-preparation notice (the indicator and its label); null while hidden.
    std::unique_ptr<FontNoticeView> mFontNotice;
    std::vector<OverlayKind> mOverlayViews;
};
