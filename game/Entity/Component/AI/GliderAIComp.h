#pragma once

#include "ComponentStandIn.h"
#include "PlayerAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(GliderAIComp, PlayerAIComp);

} // namespace HalvornGame
