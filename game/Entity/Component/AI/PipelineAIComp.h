#pragma once

#include "BreakableAIComp.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(PipelineAIComp, BreakableAIComp);

} // namespace HalvornGame
