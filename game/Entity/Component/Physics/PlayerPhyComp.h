#pragma once

#include "ComponentStandIn.h"
#include "PhysicsComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(PlayerPhyComp, PhysicsComponent);

} // namespace HalvornGame
