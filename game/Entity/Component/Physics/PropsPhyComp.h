/*
 * Declares a body that PhysicsManager lists under key 9, otherwise a PhysicsComponent.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(PropsPhyComp, 9);

} // namespace HalvornGame
