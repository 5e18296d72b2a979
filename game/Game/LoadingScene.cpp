/*
 * Forwards the loading cover's show, hide and full-screen query to the overlay delegate, looked up
 * anew on each call; without one, show and hide do nothing.
 */
#include "LoadingScene.h"

#include "OverlayDelegate.h"

namespace HalvornGame {

void LoadingScene::ShowLoading() {
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->ShowLoading();
    }
}

void LoadingScene::HideLoading() {
    if (OverlayDelegate* overlays = OverlayDelegate::Get()) {
        overlays->HideLoading();
    }
}

bool LoadingScene::IsFullScreen() {
    OverlayDelegate* overlays = OverlayDelegate::Get();
    return overlays == nullptr || overlays->IsFullScreen();
}

} // namespace HalvornGame
