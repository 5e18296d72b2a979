#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the pet information page on the main menu's "PetInformation" entity, an overlay page
// over the pet selection: the page is filled with the pet it is asked about and pushed, and it
// leaves once the pet it shows was taken into runs.
class PetInfoGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 18;

    PetInfoGUIComp();
    ~PetInfoGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

    // The pet a request without an id shows: the one taken into runs, else the first; 0 for none.
    static uint64_t DefaultPetId();
};

} // namespace HalvornGame
