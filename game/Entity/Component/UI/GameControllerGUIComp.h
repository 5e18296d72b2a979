#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the pause page (page type 5): showing it pauses the game; its buttons resume, retry or
// leave the run.
class GameControllerGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 5;

    GameControllerGUIComp() : GameGUIComponent(kPanelType) {}

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnReqShow(Zudad::Event* event) override;

    // Called by the page.
    void ResumeGame();
    void RetryGame();
    void QuitGame();
};

} // namespace HalvornGame
