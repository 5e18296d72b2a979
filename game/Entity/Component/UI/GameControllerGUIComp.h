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

    void OnFinalize() override;
    void OnDestroy() override;

    // The pause key (Escape or P on a keyboard) on the pause page: resumes as the Resume button
    // does. True while the page is up, whether or not its count-down already runs; false when it
    // is not up.
    static bool OnPauseKey();

    // Called by the page.
    void ResumeGame();
    void RetryGame();
    void QuitGame();

private:
    // The live pause page's owner, for the keyboard; there is one per run.
    static inline GameControllerGUIComp* sLive = nullptr;
};

} // namespace HalvornGame
