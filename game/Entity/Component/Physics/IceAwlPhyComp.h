/*
 * Declares a body that PhysicsManager lists under key 7, otherwise a PhysicsComponent.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(IceAwlPhyComp, 7);

} // namespace HalvornGame
