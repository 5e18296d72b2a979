#pragma once

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(TutorialAIComp, GameObjAIComponent);

} // namespace HalvornGame
