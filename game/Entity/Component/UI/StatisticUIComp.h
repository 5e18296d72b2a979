#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the mobile data page, opened from the options; the page reads the traffic record at every show.
class StatisticUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 27;

    StatisticUIComp();
    ~StatisticUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
