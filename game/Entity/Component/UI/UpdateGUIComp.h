#pragma once

#include "ComponentStandIn.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(UpdateGUIComp, GameGUIComponent);

} // namespace HalvornGame
