#pragma once

#include <functional>
#include <optional>
#include <string>

class NPGUIWindow;

// The navigation bar of the library's web windows: its picture is the file the bundle's
// "corvaneSDKResource" dictionary names under "NavigationBar" (a name containing ".bundle" lies in
// the application's resource folder, any other is a resource of the main bundle: both are the
// content folder here). Without the entry or the file the bar keeps its plain colour.
class VundWebNavigationController {
public:
    // The picture's file; nullopt without the entry, for a name reaching outside the content folder
    // (an absolute name or a ".." part) and for a file that is not there.
    static std::optional<std::string> navigationBarPicturePath();
};

// The web window's look in the game's GUI: a modal window over the whole desktop with a navigation
// bar (the title in the middle, the close button at the left) above the page area, which shows the
// page's title or, while it loads, a loading line. Nothing is made when the game has no GUI desktop.
class VundWebWindowView {
public:
    static constexpr const char* kWindowName = "VundWebWindow";
    static constexpr const char* kCloseName = "VundWebClose";
    static constexpr const char* kTitleName = "VundWebTitle";
    static constexpr const char* kPageName = "VundWebPage";
    static constexpr const char* kBarPictureName = "VundWebBarPicture";

    explicit VundWebWindowView(std::function<void()> onClose);
    ~VundWebWindowView();
    VundWebWindowView(const VundWebWindowView&) = delete;
    VundWebWindowView& operator=(const VundWebWindowView&) = delete;

    // The text of key in the player's language (UTF-8); fallback without the language table.
    static std::string Text(const char* key, const char* fallback);

    void setTitle(const std::string& title);
    void setPage(const std::string& text, bool loading);
    bool shown() const { return mWindow != nullptr; }
    NPGUIWindow* window() const { return mWindow; }

private:
    NPGUIWindow* mWindow = nullptr; // owned by the desktop
};

// A system alert of the library in the game's GUI: a modal box in the middle of the desktop with
// the title, the message and one button that closes it (onClose runs then). Nothing is made when
// the game has no GUI desktop.
class VundAlertView {
public:
    static constexpr const char* kWindowName = "VundAlertWindow";
    static constexpr const char* kTitleName = "VundAlertTitle";
    static constexpr const char* kMessageName = "VundAlertMessage";
    static constexpr const char* kButtonName = "VundAlertButton";

    VundAlertView(const std::string& title, const std::string& message, const std::string& button,
                  std::function<void()> onClose);
    ~VundAlertView();
    VundAlertView(const VundAlertView&) = delete;
    VundAlertView& operator=(const VundAlertView&) = delete;

    // False once the desktop has let the window go (a world change clears it).
    bool shown() const;
    NPGUIWindow* window() const { return shown() ? mWindow : nullptr; }

private:
    NPGUIWindow* mWindow = nullptr; // owned by the desktop
};
