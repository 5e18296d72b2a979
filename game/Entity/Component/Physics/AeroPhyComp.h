/*
 * Declares the AeroPhyComp physics component through the keyed-physics macro, with key 2.
 */
#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

HALVORN_KEYED_PHYSICS(AeroPhyComp, 2);

} // namespace HalvornGame
