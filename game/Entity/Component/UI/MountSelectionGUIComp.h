#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the mount selection page on the main menu's "MountSelection" entity. It answers the
// select and purchase replies of the page's requests while the page is shown, and, while it is
// closed, grants the mount of a point item whose use waited for a purchase reply.
class MountSelectionGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 12;
    // Every item from here on is a mount: the mounts have no upper bound.
    static constexpr uint32_t kFirstMountItem = 7000;

    MountSelectionGUIComp();
    ~MountSelectionGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

private:
    void OnPurchaseReply(const Zudad::Event& event);
};

} // namespace HalvornGame
