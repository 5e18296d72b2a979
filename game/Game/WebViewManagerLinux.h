#pragma once

#include "WebViewManager.h"

namespace HalvornGame {

/// The web notice holder on Linux: asks the shell's overlay delegate to show or hide the page,
/// at most one at a time.
class WebViewManagerLinux : public WebViewManager {
public:
    WebViewManagerLinux() = default;

    void ShowView(const char* url, const ViewRect& rect) override;
    void HideView() override;

    bool IsShown() const { return m_bShown; }

private:
    bool m_bShown = false;
};

} // namespace HalvornGame
