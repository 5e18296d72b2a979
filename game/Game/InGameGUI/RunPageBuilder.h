#pragma once

#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"

namespace HalvornGame {

// Builds a run page from its layout and binds its controls. A layout that cannot be read gives a
// bare page: the run goes on without that page's looks rather than without its logic.
template <class Page> NPGUIWindow* BuildRunPage(const char* layout) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return nullptr;
    }
    auto* page = NPDynamicCast<Page>(
        desktop->AddWindowFromFile(layout, [] { return static_cast<NPGUIWindow*>(new Page()); }));
    if (page == nullptr) {
        page = new Page();
        desktop->AddChild(page);
    }
    page->BindControls();
    return page;
}

} // namespace HalvornGame
