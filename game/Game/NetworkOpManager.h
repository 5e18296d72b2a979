#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Answers the game server's messages.
class NetworkOpManager : public Zudad::Singleton<NetworkOpManager>, private TracedService {
public:
    NetworkOpManager() : TracedService("NetworkOpManager") {}

    void AddNotifyObsevers() { ServiceTrace::Note("NetworkOpManager::AddNotifyObsevers"); }
};

} // namespace HalvornGame
