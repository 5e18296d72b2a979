#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

// The body of a cloud ladder, listed under its own physics id.
HALVORN_KEYED_PHYSICS(CloudLadderPhyComp, 8);

} // namespace HalvornGame
