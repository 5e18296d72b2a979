/*
 * Declares a body that PhysicsManager lists under key 12, otherwise a PhysicsComponent.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(StrategemPhyComp, 12);

} // namespace HalvornGame
