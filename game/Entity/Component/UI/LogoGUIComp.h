#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the logo page on the logo world's "Logo" entity: the page shows as soon as the
// entity is finalised, without a show request.
class LogoGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 3;

    LogoGUIComp();
    ~LogoGUIComp() override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
};

} // namespace HalvornGame
