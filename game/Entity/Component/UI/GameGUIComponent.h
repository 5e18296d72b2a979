#pragma once

#include "ComponentStandIn.h"
#include "GUIComponent.h"

namespace HalvornGame {

// Base of every page-owning component.
HALVORN_COMPONENT_STANDIN(GameGUIComponent, Zudad::GUIComponent);

} // namespace HalvornGame
