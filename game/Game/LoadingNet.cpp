/*
 * Passes requests for the network-wait spinner and the font notice to the overlay delegate, if
 * there is one. The spinner calls share one flag, not a count, so a single hide ends several
 * shows; the font calls keep no state and forward every time.
 */
#include "LoadingNet.h"

#include "OverlayDelegate.h"

namespace HalvornGame {

bool LoadingNet::m_bIsShow = false;

void LoadingNet::ShowLoading(int x, int y) {
    if (m_bIsShow) {
        return;
    }
    m_bIsShow = true;
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        Position position;
        position.pX = x;
        position.pY = y;
        overlays->ShowNetLoading(position);
    }
}

void LoadingNet::HideLoading() {
    if (!m_bIsShow) {
        return;
    }
    m_bIsShow = false;
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->HideNetLoading();
    }
}

void LoadingNet::ShowFontLoading() {
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->ShowLoadFontView();
    }
}

void LoadingNet::HideFontLoading() {
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->HideLoadFontView();
    }
}

} // namespace HalvornGame
