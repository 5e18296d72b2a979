#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Creates and keeps the game's pages by page type.
HALVORN_SERVICE_STANDIN(PanelCenter);

} // namespace HalvornGame
