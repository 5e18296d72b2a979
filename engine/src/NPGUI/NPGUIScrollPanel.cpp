/*
 * Sizes the scroll content to enclose the children plus client padding, with horizontal scrolling
 * switched off at construction.
 */
#include "NPGUIScrollPanel.h"

#include <algorithm>

#include "NPGUIUnit.h"
#include "NPRect.h"

NP_IMPLEMENT_RTTI(NPGUIScrollPanel, NPGUIScrollable)
NP_IMPLEMENT_GUI_FACTORY(NPGUIScrollPanel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIScrollPanel)

NPGUIScrollPanel::NPGUIScrollPanel(NPGUIWindow* ownerWindow) : NPGUIScrollable(ownerWindow) {
    SetScrollEnabled(kHorz, false);
}

NPGUIScrollPanel::~NPGUIScrollPanel() = default;

void NPGUIScrollPanel::UpdateInvalid() {
    float maxRight = 0.0f;
    float maxBottom = 0.0f;
    for (const NPGUIControl* child : GetChildren()) {
        const NPVector2 pt = child->GetRenderRealPT();
        const NPVector2 sz = child->GetRenderRealSZ();
        maxRight = std::max(maxRight, pt.x + sz.x);
        maxBottom = std::max(maxBottom, pt.y + sz.y);
    }
    const NPRect& pad = GetClientPD();
    const NPVector2 own = GetRenderRealSZ();
    // The panel's own size is the lower limit: a child ending at 110 with 5 of padding on each
    // side needs 120, but a panel 200 wide keeps 200.
    const NPVector2 content(std::max(maxRight + static_cast<float>(pad.left + pad.right), own.x),
                            std::max(maxBottom + static_cast<float>(pad.top + pad.bottom), own.y));
    const NPGUIUnitVec2 units = NPGUIUnitVec2::ToUnit(GetAcceptSZLS(), content);
    // Unchanged units end here, so OnClientSZChanged runs only for a real change, after the new
    // size is stored.
    if (units == GetLoadedSZ()) {
        return;
    }
    SetLoadedSZ(units);
    NPGUIEventArgs args(this);
    OnClientSZChanged(args);
}
