#pragma once

#include <cstdint>
#include <string>

#include "GameGUIComponent.h"
#include "HintData.h"

namespace HalvornGame {

class SceneMenuGUIImpl;

// Owner of the running display (page type 4): turns run events into the page's operations, and
// the page's requests (pause, item use) into run-control events.
class SceneMenuGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 4;

    SceneMenuGUIComp() : GameGUIComponent(kPanelType) {}

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnDestroy() override;

    // Called by the page.
    void PauseGame();
    void OnUseHF400();
    void OnUseShell();
    void OnUseRelay();
    void OnUseFinalFlight();

    void OnShowProp(int32_t index);
    void OnBlinkProp(int32_t index);
    void OnHideProp(int32_t index);
    // Shows the power-up icons of the items the player owns (nothing in a tutorial run).
    void SetupItemIconState();
    // Stores the run's distance in the run data and shows it.
    void OnUpdateDistance(uint32_t distance);
    void OnReset();

    // The page as the running display, or null.
    SceneMenuGUIImpl* GetMenuPage() const;

    // The pause key (Escape or P on a keyboard): pauses as the pause button does while the running
    // display is on screen; false when there was nothing to pause.
    static bool OnPauseKey();

    // The cool-down panel a role skill kind asks for (10/392): 4, 5 and 8 count down with their
    // icon; 7 and 9 leave the panel to their own components; any other hides it.
    struct CDPanelRequest {
        bool change = false;
        bool show = false;
        int icon = 0;
        bool counting = true;
    };
    static CDPanelRequest CDPanelOfSkill(int16_t kind);

private:
    void OnEntityEvent(Zudad::Event* event);
    void OnMenuEvent(Zudad::Event* event);
    void OnSprintRequest(const void* request);
    void OnPropEnded(int32_t slot);

    // The live running display, for the keyboard; there is one per run.
    static inline SceneMenuGUIComp* sLive = nullptr;
};

} // namespace HalvornGame
