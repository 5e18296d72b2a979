#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

struct StartShareData;

// What the share panel page offers its owner. A page of type 50 that does not offer it (the
// plain page that stands in until the panel is built) is left alone.
class SharePanel {
public:
    virtual ~SharePanel() = default;
    // A share went through (platform or server).
    virtual void OnShareSuccess() = 0;
    // Copies the request, then shows and raises the panel.
    virtual void StartShare(const StartShareData& data) = 0;
    // A sharing page was filled: the social-space share starts afresh.
    virtual void ResetZoneShare() = 0;
    // Closes the panel as its return button does; false when it is not shown.
    virtual bool Dismiss() = 0;
};

// Owner of the share panel (page type 50), beside the main menu's and the run display's pages:
// sharing pages ask for the panel with 10/428, and share results reach a visible panel.
class ShareUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 50;

    ShareUIComp();
    ~ShareUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // The panel, when the page of type 50 is one; null otherwise.
    SharePanel* GetSharePanel() const;
    // Closes the live share panel when it is shown (a page that opened it is closing, or the
    // player backs out of it); false when none is shown.
    static bool DismissPanel();
};

} // namespace HalvornGame
