#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// The game-server and gateway connections; the network starts with Init.
HALVORN_SERVICE_STANDIN(
    NPSocketManager,
    static void Init() {
        Create();
        ServiceTrace::Note("NPSocketManager::Init");
    } static void Destroy() { DestroyInstance(); } void Update(float dt) { (void)dt; });

} // namespace HalvornGame
