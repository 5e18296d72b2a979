#pragma once

#include "GameGUIComponent.h"
#include "RunDefines.h"

namespace HalvornGame {

// Owner of the run settlement page (page type 6). It turns the page's two ways out into events
// for the run controller and passes share results to the page.
class ProfileGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 6;

    ProfileGUIComp() : GameGUIComponent(kPanelType) {}

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Leaves the run world for the menu state (10/64).
    void QuitGame(QuitMenuState state);
    // Starts a new run from the results (5/89).
    void QuickStart();

    // Whether the run has been settled, so that the results may cover the run.
    static bool IsRunSettled();
};

} // namespace HalvornGame
