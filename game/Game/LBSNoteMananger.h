#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Locates the player for the nearby ranks.
HALVORN_SERVICE_STANDIN(LBSNoteMananger);

} // namespace HalvornGame
