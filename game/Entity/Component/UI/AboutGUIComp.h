#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the about page, opened from the options; the page fills itself at every show.
class AboutGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 35;

    AboutGUIComp();
    ~AboutGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
