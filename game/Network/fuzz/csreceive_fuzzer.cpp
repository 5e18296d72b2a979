// Feeds arbitrary bytes to the game-server connection while it logs in, through a socket that
// connects at once and keeps what is written: the login reply, the heartbeat, the duplicate
// sequence, the server time and compressed notifications all reach the connection's own handlers.
// Input: pieces, each one byte giving its length less one (1 to 256 bytes), then those bytes; the
// connection ticks after every piece. Whatever arrives, every frame the connection writes keeps a
// sound head: its length, magic 999, version 16 and an open id of 1 to 64 bytes ending in its only
// NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NPBaseSocket.h"
#include "NPCSSocketService.h"
#include "NPHostInfo.h"
#include "NPSocketManager.h"
#include "PkgCS.h"
#include "r3aLog.h"

namespace {

using HalvornGame::NPBaseSocket;
using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketCallBack;
using HalvornGame::NPSocketManager;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

uint32_t GetU32(const uint8_t* at) {
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// Every write is one whole frame; its head is checked from the wire layout alone.
void CheckFrame(const uint8_t* bytes, uint32_t length) {
    Check(length >= 21 && GetU32(bytes) == length);
    Check(((bytes[4] << 8) | bytes[5]) == 999 && ((bytes[6] << 8) | bytes[7]) == 16);
    const uint32_t count = GetU32(bytes + 12);
    Check(count >= 1 && count <= 64 && 20 + count <= length);
    const char* openId = reinterpret_cast<const char*>(bytes + 16);
    Check(std::memchr(openId, '\0', count) == openId + count - 1);
}

class FakeSocket : public NPBaseSocket {
public:
    explicit FakeSocket(NPSocketCallBack* callBack) : NPBaseSocket(callBack) {}
    void SendData(const uint8_t* bytes, uint32_t length) override { CheckFrame(bytes, length); }
    void CloseSocket() override {}

protected:
    void InternalConnect(const char*, int32_t, int32_t) override {}
};

class FuzzedService : public NPCSSocketService {
public:
    NPBaseSocket* CreateSocket() override {
        mLast = new FakeSocket(this);
        return mLast;
    }
    NPBaseSocket* Last() const { return mLast; }

private:
    NPBaseSocket* mLast = nullptr;
};

FuzzedService& Service() {
    static FuzzedService* service = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        auto* s = new FuzzedService;
        NPCSSocketService::self = s;
        NPHostInfo host;
        std::strcpy(host.host, "127.0.0.1");
        host.port = 1;
        host.timeout = 10;
        s->SetHostInfoVec({host});
        s->SetOpenId("fuzz");
        return s;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedService& service = Service();
    service.Close(true);
    service.Update(0.0f);
    // Sockets handed back by Close are deleted here; the manager never ticks them.
    NPSocketManager::Destroy();
    service.SetOpenId("fuzz");
    service.Login(); // the login request and the heartbeat behind it are open
    service.OnSocketDidConnectToHost(service.Last(), "127.0.0.1", 1);
    PkgCS::CSMailGetListReq mail;
    mail.construct();
    service.SendCrsMsg<204>(mail, nullptr, nullptr);
    for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(static_cast<size_t>(data[at]) + 1, size - at - 1);
        ++at;
        service.OnSocketDidReadData(service.Last(), data + at, static_cast<uint32_t>(n));
        service.Update(0.0f);
        at += n;
    }
    Check(service.GetState() >= 0 && service.GetState() <= 2);
    return 0;
}
