#pragma once

#include <cstdint>
#include <string>

#include "GameGUIComponent.h"

namespace HalvornGame {

class SceneMenuGUIImpl;

// The payload of 9/73: a hint of the running display (seconds -1: until hidden).
struct PropsHintInfo {
    int32_t type = 0;
    std::string text;
    float seconds = -1.0f;
    int32_t extra = 0;
};

// Owner of the running display (page type 4): turns run events into changes of the page, and the
// page's buttons into run-control events.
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
    // Shows the item icons the player owns (nothing in a tutorial run).
    void SetupItemIconState();
    // Stores the run's distance in the run data and shows it.
    void OnUpdateDistance(uint32_t distance);
    void OnReset();

    // The page as the running display, or null.
    SceneMenuGUIImpl* GetMenuPage() const;

    // The pause key (Escape or P on a keyboard): pauses as the pause button does while the running
    // display is on screen; false when there was nothing to pause.
    static bool OnPauseKey();

private:
    void OnEntityEvent(Zudad::Event* event);
    void OnMenuEvent(Zudad::Event* event);
    void OnRoleParamsChanged(int32_t role);
    void OnSprintRequest(const void* request);

    // The live running display, for the keyboard; there is one per run.
    static inline SceneMenuGUIComp* sLive = nullptr;
    uint32_t mStars = 0;
};

} // namespace HalvornGame
