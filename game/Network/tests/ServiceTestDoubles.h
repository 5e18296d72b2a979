#pragma once

// Test doubles of the request layer: a socket that records what the service does with it and lets
// the test play the network, and a game-server service with a frame of its own, small enough to
// write by hand: length (u32, the whole frame), command (u32), sequence (u32), then the body, all
// big-endian.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostNetwork.h"
#include "NPBaseSocket.h"
#include "NPPylonSocketService.h"
#include "NPPylonSocketServiceCallBack.h"
#include "NPSocketManager.h"
#include "SormReadBuf.h"
#include "SormWriteBuf.h"
#include "r3aTimer.h"

namespace servicedoubles {

using Bytes = std::vector<uint8_t>;

// What the fake sockets were asked to do. Kept outside them, since a closed socket is deleted by the
// socket manager.
struct SocketLog {
    int created = 0;
    int closed = 0; // closes of a socket that had been opened
    std::vector<std::vector<NPHostInfo>> connects;
    std::vector<Bytes> written;
};

class FakeSocket : public HalvornGame::NPBaseSocket {
public:
    FakeSocket(HalvornGame::NPSocketCallBack* callBack, SocketLog& log) : NPBaseSocket(callBack), mLog(log) {
        ++mLog.created;
    }

    void SendData(const uint8_t* bytes, uint32_t length) override {
        mLog.written.emplace_back(bytes, bytes + length);
    }
    void CloseSocket() override {
        if (mOpen) {
            ++mLog.closed;
        }
        mOpen = false;
    }

    // The network's side.
    void Accept() {
        OnConnect();
        mCallBack->OnSocketDidConnectToHost(this, "peer", 1);
    }
    void Receive(const Bytes& bytes) { Receive(bytes.data(), static_cast<uint32_t>(bytes.size())); }
    void Receive(const uint8_t* bytes, uint32_t length) {
        mCallBack->OnSocketDidReadData(this, bytes, length);
    }
    void Fail(HalvornGame::NPSocketError error) { mCallBack->OnSocketError(this, error); }

protected:
    void InternalConnect(const char* host, int32_t port, int32_t timeout) override {
        (void)host;
        (void)port;
        (void)timeout;
        if (!mOpen) {
            mLog.connects.push_back(mHosts);
        }
        mOpen = true;
    }

private:
    SocketLog& mLog;
    bool mOpen = false;
};

// While it lives: the engine's clock stands still until a test moves it, the network is Wi-Fi, and
// the sockets a service released are deleted when it goes. Declare it before the service it serves.
class ServiceEnvironment {
public:
    ServiceEnvironment() {
        r3a::TimerUseVirtualClock(1000000);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }
    ~ServiceEnvironment() {
        HalvornGame::NPSocketManager::Destroy();
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        r3a::TimerUseSystemClock();
    }
    ServiceEnvironment(const ServiceEnvironment&) = delete;
    ServiceEnvironment& operator=(const ServiceEnvironment&) = delete;
};

// Hears the outcome of a login and the requests' failures, one line each, in order.
class AuthJournal : public HalvornGame::NPPylonSocketServiceCallBack {
public:
    void OnAuthSuccess() override { lines.push_back("auth ok"); }
    void OnAuthFailed(int32_t code, const char* text) override {
        lines.push_back("auth failed " + std::to_string(code) + " '" + text + "'");
    }
    void DoUpdateSig() override {}
    void OnRequestError(int code, unsigned int id) {
        lines.push_back("request " + std::to_string(id) + " " + std::to_string(code));
    }

    std::vector<std::string> lines;
};

inline NPHostInfo Host(const char* name, int32_t port, int32_t timeout = 10) {
    NPHostInfo info;
    std::snprintf(info.host, sizeof(info.host), "%s", name);
    info.port = port;
    info.timeout = timeout;
    return info;
}

inline void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// A frame of the test service, laid out by hand.
inline Bytes Frame(uint32_t cmdId, uint32_t sequence, const Bytes& body = {}) {
    Bytes out;
    PutU32(out, 12 + static_cast<uint32_t>(body.size()));
    PutU32(out, cmdId);
    PutU32(out, sequence);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct ParsedFrame {
    uint32_t length = 0;
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
};

inline ParsedFrame Parse(const Bytes& frame) {
    ParsedFrame parsed;
    vorl2_sorm::SormReadBuf buf(frame.data(), static_cast<uint32_t>(frame.size()));
    buf.readUInt32(parsed.length);
    buf.readUInt32(parsed.cmdId);
    buf.readUInt32(parsed.sequence);
    return parsed;
}

// A game-server service on the frame above. The login exchange is the test's: DoAuth only counts,
// the test calls OnAuthSuccess or OnAuthFailed.
class TestService : public HalvornGame::NPPylonSocketService {
public:
    static constexpr uint32_t kHeadSize = 12;

    explicit TestService(SocketLog& log) : mLog(log) {}
    ~TestService() override { Close(true); }

    int auths = 0;
    // Commands that may go out while logging in.
    uint32_t earlyCmd = 0;

    FakeSocket* Socket() const { return static_cast<FakeSocket*>(mSocket); }
    // The byte-level filing the typed path sits on.
    void FileFrame(uint32_t id, uint32_t cmdId, uint32_t replyCmdId, const Bytes& frame,
                   std::unique_ptr<SuccessSlot> success, std::unique_ptr<ErrorSlot> error) {
        SetRequestID(id);
        AddRequestCallBack(id, cmdId, replyCmdId, frame.data(), static_cast<int32_t>(frame.size()),
                           std::move(success), std::move(error));
    }

    void DoAuth() override { ++auths; }
    HalvornGame::NPBaseSocket* CreateSocket() override { return new FakeSocket(this, mLog); }
    bool ShouldIgnoreCmd(uint32_t cmdId) override { return earlyCmd != 0 && cmdId == earlyCmd; }
    bool IsValidSequenceID(uint32_t sequence) override { return sequence != 0; }

    int32_t PackCrsMsg(uint32_t cmdId, const HalvornGame::NPBodyRef& body, uint32_t sequence, uint8_t* out,
                       int32_t& outSize) override {
        vorl2_sorm::SormWriteBuf buf(out, static_cast<uint32_t>(outSize));
        if (buf.writeUInt32(0) != 0 || buf.writeUInt32(cmdId) != 0 || buf.writeUInt32(sequence) != 0 ||
            body.Pack(buf, PkgCS::CSPKG::kCurrentVersion) != 0 ||
            buf.writeUInt32(buf.getPosition(), 0) != 0) {
            return -2;
        }
        outSize = static_cast<int32_t>(buf.getPosition());
        return 0;
    }
    int32_t CanSplitPacket(const uint8_t* bytes, uint32_t available, uint32_t& frameLength) const override {
        uint32_t length = 0;
        if (vorl2_sorm::SormReadBuf(bytes, available).readUInt32(length) != 0) {
            return 0;
        }
        if (length < kHeadSize || length > kReceiveBufferSize) {
            return -1;
        }
        if (length > available) {
            return 0;
        }
        frameLength = length;
        return 1;
    }
    void HandlePacket(const uint8_t* frame, uint32_t frameLength) override {
        ++handled;
        uint32_t length = 0;
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        vorl2_sorm::SormReadBuf buf(frame, frameLength);
        buf.readUInt32(length);
        buf.readUInt32(cmdId);
        buf.readUInt32(sequence);
        const uint32_t bodySize = frameLength - kHeadSize;
        uint8_t* body = GetBodyBuffer();
        std::memcpy(body, frame + kHeadSize, bodySize);
        if (IsValidSequenceID(sequence)) {
            HandleRequestResponse(sequence, cmdId, body, bodySize);
        } else {
            PostNotification(cmdId, body, bodySize);
        }
    }
    // This frame needs no byte-level codec.
    int32_t PackMsg(uint32_t, uint32_t, const uint8_t*, int32_t, uint8_t*, int32_t&) override { return -2; }
    int32_t UnPackMsg(uint32_t&, uint32_t&, const uint8_t*, int32_t, uint8_t*, int32_t&) override {
        return -1;
    }

    int handled = 0; // frames cut

private:
    SocketLog& mLog;
};

} // namespace servicedoubles
