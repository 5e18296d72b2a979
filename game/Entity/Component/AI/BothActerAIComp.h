#pragma once

#include "ComponentStandIn.h"
#include "GliderAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(BothActerAIComp, GliderAIComp);

} // namespace HalvornGame
