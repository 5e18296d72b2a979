#pragma once

#include <cstdint>
#include <string>

class NPGUIWindow;
class SetHeadImageViewController;

// The head-picture window's look in the game's GUI: a modal window over the whole desktop showing
// the controller's picture where its move and zoom put it, the square frame between two
// translucent bands, the nick, the toolbar ("取消", "移动和缩放", "选取") and the toast. The
// 320 x 480 points of the window are scaled to fit the desktop. Each frame it follows the
// controller, and hands the player's drags and taps back to it. Nothing is made when the game has
// no GUI desktop.
class VundHeadImageView {
public:
    static constexpr const char* kWindowName = "VundHeadImageWindow";
    static constexpr const char* kPictureName = "VundHeadImagePicture";
    static constexpr const char* kNickName = "VundHeadImageNick";
    static constexpr const char* kCancelName = "VundHeadImageCancel";
    static constexpr const char* kSelectName = "VundHeadImageSelect";
    static constexpr const char* kCaptionName = "VundHeadImageCaption";
    static constexpr const char* kToastName = "VundHeadImageToast";
    static constexpr const char* kToastTextName = "VundHeadImageToastText";
    static constexpr const char* kBusyName = "VundHeadImageBusy";
    // The zoom factor of one wheel step away from the player (a step back divides by it).
    static constexpr double kWheelZoomStep = 1.1;

    // attach: the window is added to the game's desktop as its modal window.
    VundHeadImageView(SetHeadImageViewController& controller, float desktopWidth, float desktopHeight,
                      bool attach = true);
    ~VundHeadImageView();
    VundHeadImageView(const VundHeadImageView&) = delete;
    VundHeadImageView& operator=(const VundHeadImageView&) = delete;

    // Brings every control up to the controller's state.
    void sync();
    NPGUIWindow* window() const { return mWindow; }

private:
    NPGUIWindow* mWindow = nullptr; // owned by the desktop when attached, else here
    bool mAttached = false;
    uint64_t mRawListenerId = 0;    // the touch router's listener, while the window lives
};
