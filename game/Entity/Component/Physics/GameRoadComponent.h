#pragma once

#include "ComponentStandIn.h"
#include "PhysComponent.h"

namespace HalvornGame {

// Moves its entity along a road of waypoints (framework physics family).
HALVORN_COMPONENT_STANDIN(GameRoadComponent, Zudad::PhysComponent);

} // namespace HalvornGame
