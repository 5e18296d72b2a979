#pragma once

#include "ComponentStandIn.h"
#include "GliderAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(AdjudicatorAIComp, GliderAIComp);

} // namespace HalvornGame
