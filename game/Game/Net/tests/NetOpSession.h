#pragma once

// A logged-in game for tests of the network operations: the manager, the profile, the message boxes
// and one entity that hears the manager's events, on a connection to the loopback game-server peer.
// Operations are checked as the server sees them: the request's body bytes at the peer, the event
// the scripted reply (or the lack of one) leads to. Tests that need no peer take the same world
// without it (NetOpOffline).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../../../Network/tests/PeerSession.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameServerPeer.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "PetModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"

namespace netoptest {

// Wire values written out by hand, as hex in the peer's log: big-endian numbers; a text is its u32
// byte count (the text and its NUL), then the text and the NUL.
inline std::string HexOf(uint64_t value, int bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        const uint8_t b = static_cast<uint8_t>(value >> (8 * i));
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}
inline std::string U8(uint8_t value) {
    return HexOf(value, 1);
}
inline std::string U32(uint32_t value) {
    return HexOf(value, 4);
}
inline std::string I32(int32_t value) {
    return U32(static_cast<uint32_t>(value));
}
inline std::string U64(uint64_t value) {
    return HexOf(value, 8);
}
inline std::string Str(const std::string& text) {
    std::string out = U32(static_cast<uint32_t>(text.size() + 1));
    for (char c : text) {
        out += U8(static_cast<uint8_t>(c));
    }
    return out + "00";
}

// One category-10 event as an entity heard it. What the payload points at lives only while the
// event is delivered: a test that reads it sets NetOpSession::inspect.
struct Heard {
    int32_t id = 0;
    int32_t result = 0;
    std::string message;
    bool hasData = false;
};

// One operation as the server sees it: what the call writes, what the peer answers, and the event
// that answer leads to (event 0: none).
struct OpCase {
    const char* name;
    std::function<void()> call;
    uint32_t cmd;
    std::string bodyHex; // the request's body, built by hand
    uint32_t replyCmd;
    std::string replyHex; // the scripted answer's body
    int32_t eventId;
    int32_t result;
    const char* message; // "", "server error!" or "network error!"
};

// One operation whose request the peer leaves unanswered: the event its time-out leads to.
struct FailCase {
    const char* name;
    std::function<void()> call;
    uint32_t cmd;
    int32_t eventId; // 0: none
};

// The manager's world without a connection of the test's own: an entity manager with one entity
// that hears the manager's events, the profile and the message boxes. What it heard is kept for the
// test; the manager itself is the derived fixture's to make.
// A configuration centre whose pet catalogue knows the types, for the holder's life: owned pets
// of other types are never added.
class PetCatalogue {
public:
    PetCatalogue(std::initializer_list<uint32_t> types) {
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        for (uint32_t type : types) {
            PkgCS::PetConfig config{};
            config.petType = type;
            HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(config);
        }
    }
    ~PetCatalogue() { Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance(); }
    PetCatalogue(const PetCatalogue&) = delete;
    PetCatalogue& operator=(const PetCatalogue&) = delete;
};

class NetOpEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Heards().clear();
        Inspector() = nullptr;
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "listener", nullptr)));
        mObserver = Zudad::Entity::GetEventObserver();
        Zudad::Entity::SetEventObserver(&Observe);
        HalvornGame::ProfileManager::Create();
        HalvornGame::PopupGUI::Create();
    }
    void TearDown() override {
        HalvornGame::NetworkOpManager::DestroyInstance();
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::ProfileManager::DestroyInstance();
        Zudad::Entity::SetEventObserver(mObserver);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Inspector() = nullptr;
    }

    static HalvornGame::NetworkOpManager& Manager() { return *HalvornGame::NetworkOpManager::self; }
    static HalvornGame::ProfileManager& Profile() { return *HalvornGame::ProfileManager::self; }
    static std::vector<Heard>& Heards() {
        static std::vector<Heard> heard;
        return heard;
    }
    // Called with every event while it is delivered, before it joins Heards(), for tests that read
    // what its payload points at.
    static std::function<void(const Zudad::Event&, const HalvornGame::NetEventData&)>& Inspector() {
        static std::function<void(const Zudad::Event&, const HalvornGame::NetEventData&)> inspect;
        return inspect;
    }
    // The ids of the events heard so far.
    static std::vector<int32_t> HeardIds() {
        std::vector<int32_t> ids;
        for (const Heard& heard : Heards()) {
            ids.push_back(heard.id);
        }
        return ids;
    }
    // Whether an event with that id was heard.
    static bool HeardEvent(int32_t id) {
        for (const Heard& heard : Heards()) {
            if (heard.id == id) {
                return true;
            }
        }
        return false;
    }

private:
    static void Observe(const Zudad::Event& event, const Zudad::Entity& receiver) {
        (void)receiver;
        if (event.mCategory != 10) {
            return;
        }
        Heard heard;
        heard.id = event.mId;
        if (const auto* payload = static_cast<const HalvornGame::NetEventData*>(event.mData)) {
            heard.result = payload->result;
            heard.message = payload->message;
            heard.hasData = payload->data != nullptr;
            if (Inspector()) {
                Inspector()(event, *payload);
            }
        }
        Heards().push_back(heard);
    }

    Zudad::EntityEventObserver mObserver = nullptr;
};

// The manager as the game makes it without a connection of its own: it makes the process's
// connection, which goes with the test.
class NetOpOffline : public NetOpEvents {
protected:
    void SetUp() override {
        NetOpEvents::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        HalvornGame::NetworkOpManager::Create();
    }
    void TearDown() override {
        NetOpEvents::TearDown();
        HalvornGame::NPCSSocketService::DestroyInstance();
    }
};

// The manager on a logged-in connection to the loopback peer, as account "tester".
class NetOpSession : public NetOpEvents, protected testpeers::PeerSession {
protected:
    void SetUp() override {
        NetOpEvents::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        HalvornGame::ProfileManager::self->SetAccountId("tester");
        ASSERT_TRUE(Open("tester"));
        HalvornGame::NetworkOpManager::Create();
        ASSERT_TRUE(LogIn());
    }
    void TearDown() override {
        HalvornGame::NetworkOpManager::DestroyInstance();
        Close();
        NetOpEvents::TearDown();
    }

    // The body of the newest frame of cmd, as hex; empty when none came.
    std::string LastBodyHex(uint32_t cmd) const {
        const std::vector<testpeers::GameServerPeerFrame> frames = FramesOf(cmd);
        return frames.empty() ? "" : testpeers::GameServerPeerCodec::Hex(frames.back().body);
    }

    // Runs one case: the call must write exactly the body, and the peer's answer must lead to exactly
    // the event (or none, a few frames after the answer).
    void Exchange(const OpCase& c) {
        SCOPED_TRACE(c.name);
        Heards().clear();
        peer.SetNoReply(c.cmd, false);
        peer.SetReply(c.cmd, c.replyCmd, testpeers::GameServerPeerCodec::FromHex(c.replyHex));
        const size_t before = CountOf(c.cmd);
        c.call();
        ASSERT_TRUE(RunUntil([&] { return CountOf(c.cmd) == before + 1; })) << "no request " << c.cmd;
        EXPECT_EQ(LastBodyHex(c.cmd), c.bodyHex);
        ExpectOutcome(c.eventId, c.result, c.message);
    }
    // Runs the call with the peer silent: the request times out and ends in the network-error event
    // (or nothing for eventId 0).
    void ExchangeFailing(const char* name, const std::function<void()>& call, uint32_t cmd, int32_t eventId) {
        SCOPED_TRACE(name);
        Heards().clear();
        peer.SetNoReply(cmd);
        const size_t before = CountOf(cmd);
        call();
        ASSERT_TRUE(RunUntil([&] { return CountOf(cmd) == before + 1; })) << "no request " << cmd;
        Advance(kPastTimeoutMs);
        Frame();
        peer.SetNoReply(cmd, false);
        if (eventId == 0) {
            EXPECT_TRUE(Heards().empty());
            return;
        }
        ASSERT_EQ(Heards().size(), 1u) << "events: " << Heards().size();
        EXPECT_EQ(Heards()[0].id, eventId);
        EXPECT_EQ(Heards()[0].result, HalvornGame::NPSocketService::kErrorTimeout);
        EXPECT_EQ(Heards()[0].message, "network error!");
    }
    // The call sends no frame at all (a few frames are let through to be sure).
    void ExpectNothingSent(const std::function<void()>& call) {
        const size_t before = peer.FrameCount();
        call();
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        EXPECT_EQ(peer.FrameCount(), before);
    }

private:
    void ExpectOutcome(int32_t eventId, int32_t result, const char* message) {
        if (eventId == 0) {
            for (int i = 0; i < 10; ++i) {
                Frame();
            }
            EXPECT_TRUE(Heards().empty()) << "first event " << (Heards().empty() ? 0 : Heards()[0].id);
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(eventId); })) << "no event " << eventId;
        for (const Heard& heard : Heards()) {
            if (heard.id == eventId) {
                EXPECT_EQ(heard.result, result);
                EXPECT_EQ(heard.message, message);
                return;
            }
        }
    }
};

} // namespace netoptest
