#pragma once

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(BoxVisualComp, NuboVisualComponent);

} // namespace HalvornGame
