// Feeds arbitrary bytes to the game-server connection's receive path in arbitrary splits: each piece
// is one byte giving its length less one (1 to 256 bytes), then those bytes. Two requests are open,
// so replies are matched as well as notifications posted. Whatever arrives, a received byte is
// copied at most three times: into the receive block, to its front, and once when the block grows.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "NPCSSocketService.h"
#include "PkgCS.h"
#include "r3aLog.h"

namespace {

using HalvornGame::NPCSSocketService;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

NPCSSocketService& Service() {
    static NPCSSocketService* service = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        auto* s = new NPCSSocketService;
        s->SetPacketSink(s);
        return s;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NPCSSocketService& service = Service();
    service.Close(true);
    service.Update(0.0f);
    PkgCS::CSHeartBeat beat = 0;
    service.SendCrsMsg<1>(beat, nullptr, nullptr);
    PkgCS::CSMailGetListReq mail;
    mail.construct();
    service.SendCrsMsg<204>(mail, nullptr, nullptr);
    const uint64_t copiedBefore = service.GetReceiveCopiedBytes();
    uint64_t received = 0;
    for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(static_cast<size_t>(data[at]) + 1, size - at - 1);
        ++at;
        service.OnSocketDidReadData(nullptr, data + at, static_cast<uint32_t>(n));
        received += n;
        at += n;
    }
    Check(service.GetReceiveCopiedBytes() - copiedBefore <= 3 * received);
    service.Update(0.0f);
    return 0;
}
