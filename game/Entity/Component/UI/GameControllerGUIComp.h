#pragma once

#include "ComponentStandIn.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(GameControllerGUIComp, GameGUIComponent);

} // namespace HalvornGame
