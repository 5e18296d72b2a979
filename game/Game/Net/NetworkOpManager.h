#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "PkgCS.h"

#include "ServiceStandIn.h"

namespace HalvornGame {

class GameData;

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
    // TEMPORARY frame until the request frame lands.
    struct RequestData {
        int32_t errorCode = 0;
        uint32_t eventId = 0;
        uint32_t param = 0;
        uint64_t param64 = 0;
        std::string text;
        bool showRetryBox = false;
    };
    std::map<uint32_t, RequestData> requests;
    uint32_t settleFailures = 0;
    void SendSuccessEvent(uint32_t eventId, void* data, void* extra);
    void SendServerErrorEvent(uint32_t eventId, int32_t code, void* data, void* extra);
    void HandleNetworkError(int code, unsigned int id);

    // ---- Runs: the start, the settlement, the report of an unsettled run, the heartbeat ----
    // The start of a run spends one wing (10/220 answers, with the retry box).
    void StartNewGame();
    void HandleStartGameSuccess(unsigned char* data, unsigned int length, unsigned int id);
    void HandleStartGameFailure(int code, unsigned int id);
    // The settlement of the finished run (10/215 answers, with the retry box).
    void SettleGame();
    void HandleSettleSuccess(unsigned char* data, unsigned int length, unsigned int id);
    void HandleSettleGameError(int code, unsigned int id);
    // The items a run that never settled had consumed; nothing answers it.
    void ReportConsumedProps();
    // Keeps the session alive; only while logged in, nothing answers it.
    void SendHeartBeat();
    // The settlement of a run: piles 0 to 3 (results, context, deaths, items), then the course ids
    // in pairs, as many as the warehouse has piles left for. An odd course list gets a 0 appended.
    static void FillSettlement(GameData& run, PkgCS::AttributeWarehouse& warehouse);
    // The report of an unsettled run from the run data its recovery file restored.
    static void FillConsumedPropsReport(const GameData& run, PkgCS::AttributeWarehouse& warehouse);
    // The one combo reward of a settlement reply, from its first pile of type 7.
    static void UpdateComboReward(const PkgCS::AttributeWarehouse& warehouse);

    // The text shown when the server ends the session.
    static std::string GetKickOffTipMsg(int32_t code, const std::string& text);
    // Whether a kick-off code also logs the player out of the platform.
    static bool NeedLogout(int32_t code) { return code != 0; }
};

} // namespace HalvornGame
