#pragma once

#include <functional>
#include <string>

class NPGUIWindow;

// The web window's look in the game's GUI: a modal window over the whole desktop with a navigation
// bar (the title in the middle, the close button at the left) above the page area, which shows the
// page's title or, while it loads, a loading line. Nothing is made when the game has no GUI desktop.
class VundWebWindowView {
public:
    static constexpr const char* kWindowName = "VundWebWindow";
    static constexpr const char* kCloseName = "VundWebClose";
    static constexpr const char* kTitleName = "VundWebTitle";
    static constexpr const char* kPageName = "VundWebPage";

    explicit VundWebWindowView(std::function<void()> onClose);
    ~VundWebWindowView();
    VundWebWindowView(const VundWebWindowView&) = delete;
    VundWebWindowView& operator=(const VundWebWindowView&) = delete;

    // The text of key in the player's language (UTF-8); fallback without the language table.
    static std::string Text(const char* key, const char* fallback);

    void setTitle(const std::string& title);
    void setPage(const std::string& text, bool loading);
    bool shown() const { return mWindow != nullptr; }

private:
    NPGUIWindow* mWindow = nullptr; // owned by the desktop
};
