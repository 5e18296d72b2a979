/*
 * Registers the about page's owner under GameGUIComponent's runtime type and hands panel type 35
 * to the base; clones are built afresh.
 */
#include "AboutGUIComp.h"

namespace HalvornGame {

const Zudad::RTTI AboutGUIComp::TYPE("AboutGUIComp", &GameGUIComponent::TYPE);

AboutGUIComp::AboutGUIComp() : GameGUIComponent(kPanelType) {}

AboutGUIComp::~AboutGUIComp() = default;

const Zudad::RTTI* AboutGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* AboutGUIComp::Clone() const {
    return new AboutGUIComp();
}

} // namespace HalvornGame
