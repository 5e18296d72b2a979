#pragma once

#include "ComponentStandIn.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(TrainerVisualComp, PlayerVisualComp);

} // namespace HalvornGame
