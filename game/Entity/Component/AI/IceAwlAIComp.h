#pragma once

#include "BreakableAIComp.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(IceAwlAIComp, BreakableAIComp);

} // namespace HalvornGame
