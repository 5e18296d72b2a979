#pragma once

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(StartPlayAIComp, GameObjAIComponent);

} // namespace HalvornGame
