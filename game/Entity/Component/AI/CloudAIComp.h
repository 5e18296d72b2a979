#pragma once

#include "BreakableAIComp.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(CloudAIComp, BreakableAIComp);

} // namespace HalvornGame
