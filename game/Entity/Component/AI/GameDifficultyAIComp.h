#pragma once

#include "AIComponent.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(GameDifficultyAIComp, Zudad::AIComponent);

} // namespace HalvornGame
