/*
 * Turns show and hide requests into overlay delegate calls, with m_bShown as the gate: while it is
 * set, a further ShowView is dropped, even for another url, until HideView clears it.
 */
#include "WebViewManagerLinux.h"

#include "OverlayDelegate.h"
#include "r3aLog.h"

namespace HalvornGame {

void WebViewManagerLinux::ShowView(const char* url, const ViewRect& rect) {
    if (m_bShown) {
        return;
    }
    // Tested before m_bShown is set, so a null url does not block the next ShowView.
    if (url == nullptr) {
        r3aLog("WebViewManager: no address to show");
        return;
    }
    m_bShown = true;
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        WebViewInfo info;
        info.frame.x = rect.x;
        info.frame.y = rect.y;
        info.frame.width = rect.width;
        info.frame.height = rect.height;
        info.urlStr = url;
        overlays->ShowWebView(info);
    }
}

void WebViewManagerLinux::HideView() {
    if (!m_bShown) {
        return;
    }
    m_bShown = false;
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->HideWebView();
    }
}

} // namespace HalvornGame
