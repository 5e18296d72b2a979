#pragma once

#include "AIComponent.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(BackgroundAIComp, Zudad::AIComponent);

} // namespace HalvornGame
