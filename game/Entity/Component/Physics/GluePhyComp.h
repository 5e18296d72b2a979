/*
 * Declares a body that PhysicsManager lists under key 13, otherwise a PhysicsComponent.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(GluePhyComp, 13);

} // namespace HalvornGame
