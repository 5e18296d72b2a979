#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Keeps the physics rectangles (family 8) by physics id.
HALVORN_SERVICE_STANDIN(PhysicsManager);

} // namespace HalvornGame
