#pragma once

// A game-server connection talking to the loopback peer, for tests that drive the client frame by
// frame: the peer runs polled, the engine's clock stands still until the test moves it, and the
// network is Wi-Fi. The loops only let loopback bytes arrive: they run until what they wait for
// happened, however busy the machine, with a guard of real time against a hang.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameServerPeer.h"
#include "HostNetwork.h"
#include "NPCSSocketService.h"
#include "NPHostInfo.h"
#include "NPSocketManager.h"
#include "TestSupport.h"
#include "TimeWraper.h"

namespace testpeers {

class PeerSession {
public:
    // Starts the peer and makes the process's connection, pointed at it as openId. False when the
    // peer could not listen.
    bool Open(const std::string& openId = "tester") {
        if (!peer.Start()) {
            return false;
        }
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        HalvornGame::NPSocketManager::Init();
        service = std::make_unique<HalvornGame::NPCSSocketService>();
        HalvornGame::NPCSSocketService::self = service.get();
        service->SetOpenId(openId.c_str());
        service->SetHostInfoVec({Host(peer.Port())});
        return true;
    }
    // Drops the connection; every frame the client wrote must have read soundly at the peer.
    void Close() {
        for (const GameServerPeerFrame& frame : peer.Frames()) {
            EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
        }
        HalvornGame::NPCSSocketService::self = nullptr;
        service.reset();
        HalvornGame::NPSocketManager::Destroy();
        // The heartbeat's answer set the process-wide server time difference.
        HalvornGame::TimeWraper::SetLocalServerDiff(0);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }

    static NPHostInfo Host(uint16_t port, int32_t timeout = 10) {
        NPHostInfo host;
        std::strcpy(host.host, "127.0.0.1");
        host.port = port;
        host.timeout = timeout;
        return host;
    }

    // One frame of the game: the peer handles what arrived, the manager ticks sockets and services.
    void Frame() {
        peer.Poll(1);
        HalvornGame::NPSocketManager::Update(0.016f);
    }
    // Runs frames until done holds; false when it still does not after testsupport::kHangGuard.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Frame();
        }
        return true;
    }
    // Moves the engine's clock, then ticks the connection once (time-outs fall due).
    void Advance(int64_t ms) {
        clock.Advance(ms);
        HalvornGame::NPSocketManager::Update(0.016f);
    }
    // Logs in and waits until the heartbeat filed with the login has gone out.
    bool LogIn() {
        service->Login();
        return RunUntil([&] {
            return service->GetState() == HalvornGame::NPSocketService::kLoggedIn && CountOf(1) >= 1;
        });
    }

    // Frames of command cmd the peer received, over all connections.
    size_t CountOf(uint32_t cmd) const {
        size_t n = 0;
        for (uint32_t c : peer.Commands()) {
            n += c == cmd ? 1 : 0;
        }
        return n;
    }
    std::vector<GameServerPeerFrame> FramesOf(uint32_t cmd) const {
        std::vector<GameServerPeerFrame> frames;
        for (const GameServerPeerFrame& frame : peer.Frames()) {
            if (frame.head.cmdId == cmd) {
                frames.push_back(frame);
            }
        }
        return frames;
    }

    // Past the connection's time-out of an unanswered request.
    static constexpr int64_t kPastTimeoutMs = 20001;

    testsupport::VirtualClock clock;
    GameServerPeer peer;
    std::unique_ptr<HalvornGame::NPCSSocketService> service;
};

} // namespace testpeers
