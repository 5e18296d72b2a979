#pragma once

#include "ComponentStandIn.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(MarqueeGUIComp, GameGUIComponent);

} // namespace HalvornGame
