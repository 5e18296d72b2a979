#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the pet hatching and description page on the main menu's "PetPurchase" entity. It
// answers every egg purchase, whichever page bought it, shows the page for a new pet (hatched or
// arrived by mail) or a described pet type, and closes it once its pet was taken into runs.
class PetBornGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 23;

    PetBornGUIComp();
    ~PetBornGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

private:
    void OnHatchReply(const Zudad::Event& event);
    // Shows the page in front of the others; false without a page.
    bool ShowInFront();
    // A new pet (hatched or arrived) on the page, shown with its sound; nothing for pet 0 or
    // without a page.
    void ShowNewPet(uint64_t petId);
};

} // namespace HalvornGame
