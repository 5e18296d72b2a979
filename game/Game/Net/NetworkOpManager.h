#pragma once

#include <cstdint>
#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// Answers the game server's messages and sends the game's requests. Until the game-server client
// exists the requests only leave a trace line; their replies never come.
class NetworkOpManager : public Zudad::Singleton<NetworkOpManager>, private TracedService {
public:
    NetworkOpManager() : TracedService("NetworkOpManager") {}

    void AddNotifyObsevers() { ServiceTrace::Note("NetworkOpManager::AddNotifyObsevers"); }

    // TODO(NetworkOpManager): the requests below go to the game server.
    static void RequestNotice(int32_t type) { (void)type; ServiceTrace::Note("NetworkOpManager::RequestNotice"); }
    static void RequestWorldPVPMatchStatus(int32_t type, bool flag) {
        (void)type;
        (void)flag;
        ServiceTrace::Note("NetworkOpManager::RequestWorldPVPMatchStatus");
    }
    static void FinishOriChallenge(const std::string& openId, uint64_t challengeId, uint32_t gameMode) {
        (void)openId;
        (void)challengeId;
        (void)gameMode;
        ServiceTrace::Note("NetworkOpManager::FinishOriChallenge");
    }
    static void FinishAcceptChallenge(const std::string& openId, uint64_t challengeId, uint32_t gameMode) {
        (void)openId;
        (void)challengeId;
        (void)gameMode;
        ServiceTrace::Note("NetworkOpManager::FinishAcceptChallenge");
    }
    // The text shown when the server ends the session.
    static std::string GetKickOffTipMsg(int32_t code, const std::string& text);
    // Whether a kick-off code also logs the player out of the platform.
    static bool NeedLogout(int32_t code) { return code != 0; }
};

} // namespace HalvornGame
