#pragma once

#include "ShellOptions.h"

#include <memory>
#include <string>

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
// entry points and hands launch URLs to the platform wrapper.
class AppDelegate {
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
    bool openURL(const std::string& url, const std::string& sourceApplication);

    // Lays the tablet frame image once, on device classes 3 and 4 only; runs after every frame step.
    void ShowFrame();

    shell::ShellWindow* window() const { return mWindow.get(); }
    ViewController* viewController() const { return mViewController.get(); }
    const TabletFrameImage* backImage() const { return _backImage.get(); }
    TabletFrameImage* mutableBackImage() { return _backImage.get(); }
    const shell::ShellOptions& launchOptions() const { return mLaunchOptions; }

private:
    void initAppPath();

    shell::ShellOptions mLaunchOptions;
    // Declared before the controller so that the controller, and with it the GL context, goes first.
    std::unique_ptr<shell::ShellWindow> mWindow;
    std::unique_ptr<ViewController> mViewController;
    std::unique_ptr<TabletFrameImage> _backImage;
    double _longitude = 0.0;
    double _latitude = 0.0;
};
