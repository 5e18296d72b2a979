#pragma once

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(CameraAIComp, GameObjAIComponent);

} // namespace HalvornGame
