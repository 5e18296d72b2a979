#pragma once

// The platform bridge's events as one entity hears them: an entity manager with one entity while
// it lives, and every bridge event written as "id" or "id:code" (212 and 214 with the result code,
// 350 with the wake-up's message text), in order of delivery.

#include <string>
#include <vector>

#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "NuboPlatformDef.h"
#include "Singleton.h"

namespace bridgetest {

class BridgeEventLog {
public:
    BridgeEventLog() {
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "listener", nullptr));
        Lines().clear();
        Zudad::Entity::SetEventObserver(&Observe);
    }
    ~BridgeEventLog() {
        Zudad::Entity::SetEventObserver(nullptr);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
    }
    BridgeEventLog(const BridgeEventLog&) = delete;
    BridgeEventLog& operator=(const BridgeEventLog&) = delete;

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // The description of the last failed login heard.
    static std::string& LastLoginDesc() {
        static std::string desc;
        return desc;
    }

private:
    static void Observe(const Zudad::Event& event, const Zudad::Entity& receiver) {
        (void)receiver;
        if (event.mCategory != 10) {
            return;
        }
        const std::string id = std::to_string(event.mId);
        switch (event.mId) {
            case 211:
            case 213:
                Lines().push_back(id);
                break;
            case 212: {
                const auto* login = static_cast<const LoginRet*>(event.mData);
                Lines().push_back(id + ":" + std::to_string(login->flag));
                LastLoginDesc() = login->desc;
                break;
            }
            case 214:
                Lines().push_back(id + ":" + std::to_string(static_cast<const ShareRet*>(event.mData)->flag));
                break;
            case 350:
                Lines().push_back(id + ":" + static_cast<const WakeupRet*>(event.mData)->messageExt);
                break;
            default:
                break;
        }
    }
};

} // namespace bridgetest
