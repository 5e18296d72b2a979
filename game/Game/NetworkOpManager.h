#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Answers the game server's messages.
HALVORN_SERVICE_STANDIN(
    NetworkOpManager,
    void AddNotifyObsevers() { ServiceTrace::Note("NetworkOpManager::AddNotifyObsevers"); });

} // namespace HalvornGame
