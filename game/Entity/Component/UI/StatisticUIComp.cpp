/*
 * Gives the component its panel type and an RTTI whose parent is GameGUIComponent's; Clone builds
 * a fresh component and copies no state.
 */
#include "StatisticUIComp.h"

namespace HalvornGame {

const Zudad::RTTI StatisticUIComp::TYPE("StatisticUIComp", &GameGUIComponent::TYPE);

StatisticUIComp::StatisticUIComp() : GameGUIComponent(kPanelType) {}

StatisticUIComp::~StatisticUIComp() = default;

const Zudad::RTTI* StatisticUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StatisticUIComp::Clone() const {
    return new StatisticUIComp();
}

} // namespace HalvornGame
