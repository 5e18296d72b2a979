#pragma once

namespace HalvornGame {

/// The pages' bridge to the network-wait spinner and the font-preparation notice of the shell.
class LoadingNet {
public:
    /// Shows the spinner centred on (x, y) render pixels; nothing while it is already shown.
    static void ShowLoading(int x, int y);
    /// Hides the spinner; nothing when it is not shown.
    static void HideLoading();
    static void ShowFontLoading();
    static void HideFontLoading();

    /// Whether the spinner was requested and not yet hidden (kept even when no delegate answers).
    static bool m_bIsShow;
};

} // namespace HalvornGame
