#pragma once

#include "ComponentStandIn.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(EngineerVisualComp, PlayerVisualComp);

} // namespace HalvornGame
