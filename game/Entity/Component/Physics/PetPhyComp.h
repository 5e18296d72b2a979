#pragma once

#include "ComponentStandIn.h"
#include "PhysicsComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(PetPhyComp, PhysicsComponent);

} // namespace HalvornGame
