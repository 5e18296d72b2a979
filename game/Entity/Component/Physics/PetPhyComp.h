#pragma once

#include "KeyedPhysics.h"

namespace HalvornGame {

// The pet's body, listed apart so that the course service can test the pet alone.
HALVORN_KEYED_PHYSICS(PetPhyComp, 11);

} // namespace HalvornGame
