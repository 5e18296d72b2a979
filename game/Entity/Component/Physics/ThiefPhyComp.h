#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

// The thief's body, taken from its "Normal" actor.
HALVORN_KEYED_PHYSICS(ThiefPhyComp, 14);

} // namespace HalvornGame
