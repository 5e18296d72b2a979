/*
 * Declares the FlyStarPhyComp physics component through the keyed-physics macro, with key 10.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(FlyStarPhyComp, 10);

} // namespace HalvornGame
