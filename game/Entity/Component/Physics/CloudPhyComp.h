#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

// The body of a cloud (from its actor), listed under its own physics id.
HALVORN_KEYED_PHYSICS(CloudPhyComp, 6);

} // namespace HalvornGame
