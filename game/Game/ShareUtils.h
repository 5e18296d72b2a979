#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Shares pictures and links through the platform.
HALVORN_SERVICE_STANDIN(ShareUtils);

} // namespace HalvornGame
