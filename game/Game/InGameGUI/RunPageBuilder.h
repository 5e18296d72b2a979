#pragma once

#include "GameGUIWinInterface.h"
#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"

namespace HalvornGame {

// Builds a run page from its layout and binds its controls. A layout that cannot be read gives a
// bare page: the run goes on without that page's looks rather than without its logic.
template <class Page> NPGUIWindow* BuildRunPage(const char* layout) {
    auto* page = NPDynamicCast<Page>(
        GameGUIWinInterface::LoadOrBarePage(layout, [] { return static_cast<NPGUIWindow*>(new Page()); }));
    if (page != nullptr) {
        page->BindControls();
    }
    return page;
}

} // namespace HalvornGame
