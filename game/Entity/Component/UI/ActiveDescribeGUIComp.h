#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the activity page, opened from the hall's activity panel; the page fills itself at every show.
class ActiveDescribeGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 38;

    ActiveDescribeGUIComp();
    ~ActiveDescribeGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
