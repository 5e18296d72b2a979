#pragma once

namespace HalvornGame {

/// The world loader's bridge to the full-screen loading cover of the shell.
class LoadingScene {
public:
    static void ShowLoading();
    static void HideLoading();
    /// Whether the cover hides the screen; true when no delegate answers, so that a world switch
    /// never waits forever.
    static bool IsFullScreen();
};

} // namespace HalvornGame
