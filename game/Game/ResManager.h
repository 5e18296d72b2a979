#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// The resource lists to preload per world.
HALVORN_SERVICE_STANDIN(ResManager);

} // namespace HalvornGame
