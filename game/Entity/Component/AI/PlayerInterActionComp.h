#pragma once

#include "ComponentStandIn.h"
#include "IAComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(PlayerInterActionComp, Zudad::IAComponent);

} // namespace HalvornGame
