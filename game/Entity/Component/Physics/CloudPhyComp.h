#pragma once

#include "ComponentStandIn.h"
#include "PhysicsComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(CloudPhyComp, PhysicsComponent);

} // namespace HalvornGame
