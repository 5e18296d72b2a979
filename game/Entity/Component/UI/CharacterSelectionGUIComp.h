#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the role selection page on the main menu's "CharacterSelection" entity. It answers the
// select and purchase replies of the page's requests while the page is shown, and, while it is
// closed, grants the role of a point item whose use waited for a purchase reply.
class CharacterSelectionGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 11;
    static constexpr uint32_t kFirstRoleItem = 6000;
    static constexpr uint32_t kLastRoleItem = 6999;

    CharacterSelectionGUIComp();
    ~CharacterSelectionGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

private:
    void OnPurchaseReply(const Zudad::Event& event);
};

} // namespace HalvornGame
