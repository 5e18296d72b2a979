#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

// The body of a ground, set by the course streamer and listed under its own physics id.
HALVORN_KEYED_PHYSICS(GroundPhyComp, 4);

} // namespace HalvornGame
