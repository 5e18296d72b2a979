/*
 * Checks when the socket manager polls, adds and deletes sockets, and how it ticks services that
 * come and go during an update. Each test builds one or more owners, which register themselves as
 * services, and drives the manager by hand through its static Update. What the manager calls on
 * the owners lands in one shared log, so a single comparison proves both the calls and their
 * order. Hooks on the owners let a test release sockets or change the service list from inside an
 * update. The manager's state outlives a test, so the fixture empties it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "NPBaseSocket.h"
#include "NPHostInfo.h"
#include "NPSocketCallBack.h"
#include "NPSocketManager.h"
#include "NPSocketServiceBase.h"

namespace NPSocketManagerTestCases {

namespace {

using HalvornGame::NPBaseSocket;
using HalvornGame::NPSocketCallBack;
using HalvornGame::NPSocketError;
using HalvornGame::NPSocketManager;
using HalvornGame::NPSocketServiceBase;

std::vector<std::string> gLog;

// A service and a socket owner in one, as the request services are; it logs what reaches it.
class Owner : public NPSocketCallBack, public NPSocketServiceBase {
public:
    // Registering here makes construction order the tick order that the tests expect.
    explicit Owner(std::string name) : mName(std::move(name)) { NPSocketManager::AddSocketSerivce(this); }
    ~Owner() override { NPSocketManager::RemoveSocketService(this); }

    void OnSocketDidConnectToHost(NPBaseSocket*, const char*, int32_t) override {}
    void OnSocketDidReadData(NPBaseSocket*, const uint8_t*, uint32_t) override {}
    void OnSocketError(NPBaseSocket* socket, NPSocketError) override {
        gLog.push_back(mName + " socket error");
        if (onError) {
            onError(socket);
        }
    }
    void Update(float dt) override {
        // The step is logged in whole milliseconds, cut by the cast: 0.016f gives "update 16",
        // 0.0f gives "update 0".
        gLog.push_back(mName + " update " + std::to_string(static_cast<int>(dt * 1000)));
        if (onUpdate) {
            onUpdate();
        }
    }

    // A socket of this owner whose first poll reports a failure: an empty host list.
    NPBaseSocket* FailingSocket() {
        NPBaseSocket* socket = NPSocketManager::CreateSocket(this);
        socket->Connect(std::vector<NPHostInfo>{});
        return socket;
    }

    std::function<void(NPBaseSocket*)> onError;
    std::function<void()> onUpdate;

private:
    std::string mName;
};

class NPSocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    // The owners are locals of the test body and already gone here, so sockets a test left over
    // are released before the update, which then deletes them.
    void TearDown() override {
        for (NPBaseSocket* socket : NPSocketManager::GetSockets()) {
            NPSocketManager::DestroySocket(socket);
        }
        NPSocketManager::Update(0.0f);
        EXPECT_TRUE(NPSocketManager::GetSockets().empty());
    }
};

TEST_F(NPSocketManagerTest, SocketsPollBeforeServicesTickInTheirOrder) {
    Owner a("a");
    Owner b("b");
    NPBaseSocket* socket = b.FailingSocket();
    EXPECT_TRUE(NPSocketManager::GetSockets().empty()); // joins at the next update
    NPSocketManager::Update(0.016f);
    // The socket belongs to b, yet its error precedes a's tick: sockets are polled before the
    // first service runs, whichever service owns them.
    EXPECT_EQ(gLog, (std::vector<std::string>{"b socket error", "a update 16", "b update 16"}));
    // A failed socket stays listed until its owner releases it.
    ASSERT_EQ(NPSocketManager::GetSockets().size(), 1u);
    EXPECT_EQ(NPSocketManager::GetSockets()[0], socket);
}

TEST_F(NPSocketManagerTest, ASocketReleasedInItsOwnCallbackLivesToTheEndOfTheUpdate) {
    Owner owner("owner");
    NPBaseSocket* released = nullptr;
    owner.onError = [&](NPBaseSocket* socket) {
        socket->CloseSocket();
        NPSocketManager::DestroySocket(socket);
        NPSocketManager::DestroySocket(socket); // twice: still deleted once
        released = socket;
    };
    // The service still reaches the socket in the same update, as a service closing late would.
    owner.onUpdate = [&] {
        if (released != nullptr) {
            EXPECT_FALSE(released->IsConnected());
            EXPECT_EQ(released->GetCallBack(), &owner);
        }
    };
    owner.FailingSocket();
    NPSocketManager::Update(0.0f);
    ASSERT_NE(released, nullptr);
    EXPECT_TRUE(NPSocketManager::GetSockets().empty());
    // The hook reads the released socket, which was deleted when the first update ended, so it
    // must be cleared before the next one.
    owner.onUpdate = nullptr;
    NPSocketManager::Update(0.0f);
    // One error over two updates: the released socket was not polled again.
    EXPECT_EQ(gLog, (std::vector<std::string>{"owner socket error", "owner update 0", "owner update 0"}));
}

TEST_F(NPSocketManagerTest, ASocketCreatedAndReleasedInOneUpdateIsGoneForGood) {
    Owner owner("owner");
    owner.onUpdate = [&] {
        // Created after this update's polling, the socket would join and report its failure in the
        // next one; released first, it never logs an error.
        NPBaseSocket* socket = owner.FailingSocket();
        NPSocketManager::DestroySocket(socket);
        owner.onUpdate = nullptr;
    };
    NPSocketManager::Update(0.0f);
    NPSocketManager::Update(0.0f);
    NPSocketManager::Update(0.0f);
    EXPECT_TRUE(NPSocketManager::GetSockets().empty());
    EXPECT_EQ(gLog, (std::vector<std::string>{"owner update 0", "owner update 0", "owner update 0"}));
}

TEST_F(NPSocketManagerTest, AServiceLeavingOrComingDuringTheTickIsHandled) {
    Owner first("first");
    auto second = std::make_unique<Owner>("second");
    std::unique_ptr<Owner> third;
    first.onUpdate = [&] {
        // The tick is still at first, so second leaves before its turn and logs nothing, while
        // third, registered during the tick, has to wait for the next update.
        second.reset();
        third = std::make_unique<Owner>("third");
        first.onUpdate = nullptr;
    };
    NPSocketManager::Update(0.0f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"first update 0"}));
    gLog.clear();
    NPSocketManager::Update(0.0f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"first update 0", "third update 0"}));
}

TEST_F(NPSocketManagerTest, DestroyDeletesOnlyReleasedSockets) {
    Owner owner("owner");
    NPBaseSocket* kept = NPSocketManager::CreateSocket(&owner);
    NPBaseSocket* released = NPSocketManager::CreateSocket(&owner);
    // New sockets are listed only from the next update on, so this one brings both in before one
    // is released.
    NPSocketManager::Update(0.0f);
    NPSocketManager::DestroySocket(released);
    NPSocketManager::Destroy();
    ASSERT_EQ(NPSocketManager::GetSockets().size(), 1u);
    EXPECT_EQ(NPSocketManager::GetSockets()[0], kept);
    EXPECT_EQ(kept->GetCallBack(), &owner);
}

} // namespace

} // namespace NPSocketManagerTestCases
