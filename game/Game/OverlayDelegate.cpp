/*
 * Holds one unowned delegate pointer for the whole game; registering another replaces it.
 */
#include "OverlayDelegate.h"

namespace HalvornGame {

namespace {
OverlayDelegate* s_Delegate = nullptr;
} // namespace

void OverlayDelegate::Register(OverlayDelegate* overlayDelegate) {
    s_Delegate = overlayDelegate;
}

OverlayDelegate* OverlayDelegate::Get() {
    return s_Delegate;
}

} // namespace HalvornGame
