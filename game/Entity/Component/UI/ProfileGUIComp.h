#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the run settlement page (page type 6). Its page reads the settled run data when shown
// and leaves the run (10/64) or starts the next one in place (5/89).
class ProfileGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 6;

    ProfileGUIComp() : GameGUIComponent(kPanelType) {}

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnReqShow(Zudad::Event* event) override;

    // Called by the page.
    void PlayAgain();
    void Continue();
};

} // namespace HalvornGame
