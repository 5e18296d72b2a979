#pragma once

#include "ComponentStandIn.h"
#include "PhysicsComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(StrategemPhyComp, PhysicsComponent);

} // namespace HalvornGame
