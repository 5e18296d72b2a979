/*
 * Gives the activity page its owner: panel type 38 goes to the base, and Clone returns a fresh
 * default component, not this one's state.
 */
#include "ActiveDescribeGUIComp.h"

namespace HalvornGame {

const Zudad::RTTI ActiveDescribeGUIComp::TYPE("ActiveDescribeGUIComp", &GameGUIComponent::TYPE);

ActiveDescribeGUIComp::ActiveDescribeGUIComp() : GameGUIComponent(kPanelType) {}

ActiveDescribeGUIComp::~ActiveDescribeGUIComp() = default;

const Zudad::RTTI* ActiveDescribeGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ActiveDescribeGUIComp::Clone() const {
    return new ActiveDescribeGUIComp();
}

} // namespace HalvornGame
