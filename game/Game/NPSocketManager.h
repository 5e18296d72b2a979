#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// The game-server and gateway connections; the network starts with Init.
class NPSocketManager : public Zudad::Singleton<NPSocketManager>, private TracedService {
public:
    NPSocketManager() : TracedService("NPSocketManager") {}

    static void Init() {
        Create();
        ServiceTrace::Note("NPSocketManager::Init");
    }
    static void Destroy() { DestroyInstance(); }

    void Update(float dt) { (void)dt; }
};

} // namespace HalvornGame
