#pragma once

// The world match owners on a logged-in connection to the loopback game server whose match
// commands go unanswered: a test hands each owner the replies itself, and reads what went to the
// server from the peer, what the owners posted from a watching entity, and the boxes shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../Game/Net/tests/NetOpSession.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameGUIComponent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "TimerManager.h"

namespace worldmatchtest {

// What a test watches, in order: the probe pages' calls and the owners' posts.
inline std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

constexpr uint32_t kWatcherId = 50;

// Posts that reach the watcher: "9/44 <state>", "10/109 <int>", "10/425 <int>", "10/299 <code>".
inline void WatchPosts(const Zudad::Event& event, const Zudad::Entity& receiver) {
    if (receiver.GetId() != kWatcherId || event.mData == nullptr) {
        return;
    }
    const std::string name = std::to_string(event.mCategory) + "/" + std::to_string(event.mId);
    if (event.mCategory == 9 && event.mId == 44) {
        Seen().push_back(name + " " +
                         std::to_string(static_cast<const HalvornGame::MainMenuStateData*>(event.mData)->state));
    } else if (event.mCategory == 10 && (event.mId == 109 || event.mId == 425)) {
        Seen().push_back(name + " " + std::to_string(*static_cast<const int32_t*>(event.mData)));
    } else if (event.mCategory == 10 && event.mId == 299) {
        Seen().push_back(name + " " +
                         std::to_string(static_cast<const HalvornGame::NetEventData*>(event.mData)->result));
    }
}

class Watcher : public Zudad::GUIComponent {
public:
    Zudad::Component* Clone() const override { return new Watcher(); }
};

// The desktop, the GUI manager and the pages, the configuration and the timers.
class MatchWorld {
public:
    MatchWorld() {
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::TimerManager::Create();
    }
    ~MatchWorld() {
        HalvornGame::TimerManager::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;
};

class WorldMatchSession : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        world = std::make_unique<MatchWorld>();
        NetOpSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (uint32_t cmd : {530u, 532u, 539u, 541u}) {
            peer.SetNoReply(cmd);
        }
        while (HalvornGame::PopupGUI::self->GetCurrentMessage() != nullptr) {
            HalvornGame::PopupGUI::self->PressButton(0);
        }
        auto* watcher = new Zudad::Entity(kWatcherId, "watcher", nullptr);
        watcher->AddComponent(new Watcher());
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(watcher));
        mObserver = Zudad::Entity::GetEventObserver();
        Zudad::Entity::SetEventObserver(&WatchPosts);
        Seen().clear();
    }
    void TearDown() override {
        Zudad::Entity::SetEventObserver(mObserver);
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        NetOpSession::TearDown();
        world.reset();
    }

    // An entity of its own holding the owner, finalised: the owner has its hidden page.
    template <class Owner> Owner* Adopt(Owner* owner) {
        auto* entity = new Zudad::Entity(mNextEntity++, "page", nullptr);
        entity->AddComponent(owner);
        EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        return owner;
    }
    static void Send(HalvornGame::GameGUIComponent* owner, int32_t category, int32_t id, void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        owner->OnEvent(&event);
    }
    static void Reply(HalvornGame::GameGUIComponent* owner, int32_t id, int32_t result, void* data = nullptr) {
        HalvornGame::NetEventData reply;
        reply.result = result;
        reply.data = data;
        Send(owner, 10, id, &reply);
    }
    // Frames of the owner's clock, each of dt seconds, for about the given time.
    static void Run(Zudad::Component* owner, float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            owner->OnUpdate(dt);
        }
    }
    // Requests of cmd the peer has received once what was sent has arrived.
    size_t Requests(uint32_t cmd) {
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        return CountOf(cmd);
    }
    // The texts of the boxes shown from index from on, with their buttons.
    static std::vector<std::string> Boxes(size_t from = 0) {
        std::vector<std::string> texts;
        const auto& shown = HalvornGame::PopupGUI::self->GetShownMessages();
        for (size_t i = from; i < shown.size(); ++i) {
            texts.push_back(shown[i].GetText() + " [" + std::to_string(shown[i].firstButton) + "," +
                            std::to_string(shown[i].secondButton) + "]");
        }
        return texts;
    }
    static std::string Text(const char* key, int32_t first = 0, int32_t second = -1) {
        return HalvornGame::StrUtils::GetLocalizetionString(key) + " [" + std::to_string(first) + "," +
               std::to_string(second) + "]";
    }
    static bool Press(int32_t button) { return HalvornGame::PopupGUI::self->PressButton(button); }
    static HalvornGame::ProfileManager& Me() { return *HalvornGame::ProfileManager::self; }

    std::unique_ptr<MatchWorld> world;

private:
    Zudad::EntityEventObserver mObserver = nullptr;
    uint32_t mNextEntity = 100;
};

} // namespace worldmatchtest
