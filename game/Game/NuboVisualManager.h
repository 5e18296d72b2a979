#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Keeps the visual components (family 11) and draws the render layers.
HALVORN_SERVICE_STANDIN(NuboVisualManager);

} // namespace HalvornGame
