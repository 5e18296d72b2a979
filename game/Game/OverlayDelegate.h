#pragma once

#include <string>

namespace HalvornGame {

/// Where the network-wait spinner goes: its centre, in render pixels.
struct Position {
    int pX = 0;
    int pY = 0;
};

/// A web notice request: the rectangle in render pixels and the page address.
struct WebViewInfo {
    struct Frame {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    Frame frame;
    std::string urlStr;
};

/// The overlay operations the application shell performs for the game: the loading cover, the
/// network-wait spinner, the font-preparation notice and the web notice. The game cannot call up
/// into the shell, so the shell registers one of these at launch; with none registered every
/// operation is skipped and LoadingScene::IsFullScreen answers true. Main thread only.
class OverlayDelegate {
public:
    virtual ~OverlayDelegate() = default;

    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
    virtual bool IsFullScreen() = 0;
    virtual void ShowNetLoading(const Position& position) = 0;
    virtual void HideNetLoading() = 0;
    virtual void ShowLoadFontView() = 0;
    virtual void HideLoadFontView() = 0;
    virtual void ShowWebView(const WebViewInfo& info) = 0;
    virtual void HideWebView() = 0;

    /// Registers the shell's delegate (null unregisters). The delegate must outlive its
    /// registration; the registrant clears it before it goes.
    static void Register(OverlayDelegate* overlayDelegate);
    /// The registered delegate, null when none answers.
    static OverlayDelegate* Get();
};

} // namespace HalvornGame
