#pragma once

#include "ComponentStandIn.h"
#include "PlayerAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(TutorialUserAIComp, PlayerAIComp);

} // namespace HalvornGame
