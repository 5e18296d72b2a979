/*
 * Connects game events to the share panel page. OnEvent passes share requests, results and resets
 * to the page through the SharePanel interface, and ignores them when the page does not offer it.
 * DismissPanel reaches the same page through PanelCenter, so it needs no component instance.
 */
#include "ShareUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GameGUIWinInterface.h"
#include "PanelCenter.h"
#include "ShareUtils.h"

namespace HalvornGame {

const Zudad::RTTI ShareUIComp::TYPE("ShareUIComp", &GameGUIComponent::TYPE);

ShareUIComp::ShareUIComp() : GameGUIComponent(kPanelType) {}

ShareUIComp::~ShareUIComp() = default;

const Zudad::RTTI* ShareUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ShareUIComp::Clone() const {
    return new ShareUIComp();
}

SharePanel* ShareUIComp::GetSharePanel() const {
    // A cross-cast at run time: the page's window type and SharePanel are separate bases, so a
    // static cast would not do.
    return dynamic_cast<SharePanel*>(mPage);
}

bool ShareUIComp::DismissPanel() {
    if (PanelCenter::self == nullptr) {
        return false;
    }
    auto* panel = dynamic_cast<SharePanel*>(PanelCenter::self->GetPanel(kPanelType, false));
    return panel != nullptr && panel->Dismiss();
}

void ShareUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    SharePanel* panel = GetSharePanel();
    if (panel == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_SHARE_SUCCEEDED:
        case EVENT_SERVER_SHARE_CONFIRMED:
            // A result that arrives after the panel was closed is ignored, so it neither counts as
            // a social-space share nor ends one.
            if (mPage->GetVisible()) {
                panel->OnShareSuccess();
            }
            break;
        case EVENT_SHARE_REQUEST:
            if (event->mData != nullptr) {
                // The payload must be a StartShareData. It need only live through this call,
                // because the panel keeps its own copy.
                panel->StartShare(*static_cast<const StartShareData*>(event->mData));
            }
            break;
        case EVENT_SHARE_PANEL_PREPARE:
            panel->ResetZoneShare();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
