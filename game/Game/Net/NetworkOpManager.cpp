#include "NetworkOpManager.h"

#include "EntityManager.h"
#include "Event.h"
#include "NPCSSocketService.h"
#include "StrUtils.h"

namespace HalvornGame {

std::string NetworkOpManager::GetKickOffTipMsg(int32_t code, const std::string& text) {
    // The server's own words when it sent any; they are shown as text, never used as a format.
    return text.empty() ? StrUtils::GetLocalizetionStringWithArgs("TEXT_Network_Error", code) : text;
}

} // namespace HalvornGame

namespace HalvornGame {

namespace {
struct TmpEventData {
    int32_t result = 0;
    std::string message;
    void* data = nullptr;
    void* extra = nullptr;
};
void Post(uint32_t id, TmpEventData& payload) {
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(10, static_cast<int32_t>(id), &payload);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}
} // namespace

void NetworkOpManager::SendSuccessEvent(uint32_t eventId, void* data, void* extra) {
    TmpEventData payload{0, "", data, extra};
    Post(eventId, payload);
}
void NetworkOpManager::SendServerErrorEvent(uint32_t eventId, int32_t code, void* data, void* extra) {
    TmpEventData payload{code, "server error!", data, extra};
    Post(eventId, payload);
}
void NetworkOpManager::HandleNetworkError(int code, unsigned int id) {
    auto it = requests.find(id);
    if (it == requests.end()) {
        return;
    }
    NPCSSocketService::GetInstance()->RemoveRequest(id);
    TmpEventData payload{code, "network error!", nullptr, nullptr};
    const uint32_t eventId = it->second.eventId;
    requests.erase(it);
    Post(eventId, payload);
}

} // namespace HalvornGame
