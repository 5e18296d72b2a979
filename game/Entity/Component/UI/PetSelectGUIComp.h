#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the pet selection page on the main menu's "PetUI" entity: it hands the page the
// outcomes of its select, harvest and purchase requests while the page is shown, and drops a pet
// point item's pending use once a purchase reply arrives while it is closed.
class PetSelectGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 15;

    PetSelectGUIComp();
    ~PetSelectGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
