#pragma once

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(BreakableVisualComp, NuboVisualComponent);

} // namespace HalvornGame
