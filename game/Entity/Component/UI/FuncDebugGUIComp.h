#pragma once

#include "AutoRunPress.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the debug start page on the debug login's "FuncDebug" entity, the main menu's only page
// then: it shows and hides the page and starts the offline run the page asks for.
class FuncDebugGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 7;

    FuncDebugGUIComp();
    ~FuncDebugGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    // The base show; a full show under HALVORN_AUTO_RUN presses the page's start a moment later.
    void OnReqShow(Zudad::Event* event) override;

    // Asks the main menu for the run (9/51); with the debug login it loads the run at once.
    static void StartGame();

private:
    void PressStart();

    AutoRunPress mAutoPress;
};

} // namespace HalvornGame
