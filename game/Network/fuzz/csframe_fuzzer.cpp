// Cuts arbitrary bytes into game-server frames the way the receive loop does and reads each one:
// once through UnPackMsg, then through HandlePacket, which delivers it (or expands it, when it is a
// compressed notification). Every frame that unpacks must pack again from its body record and read
// back to the same bytes; every size handed on must lie within the receive buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CSPacketSink.h"
#include "NPCSSocketService.h"
#include "PkgCS.h"
#include "r3aLog.h"

namespace {

using HalvornGame::CSPacketSink;
using HalvornGame::NPCSSocketService;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

class CheckingSink : public CSPacketSink {
public:
    explicit CheckingSink(NPCSSocketService& service) : mService(service) {}

    bool IsValidSequenceID(uint32_t sequence) override { return sequence != 0; }
    void HandleRequestResponse(uint32_t, uint32_t, uint8_t* body, uint32_t bodySize) override {
        CheckBody(body, bodySize);
    }
    // The compressed notification goes to the connection's own slot for it.
    void PostNotification(uint32_t cmdId, uint8_t* body, uint32_t bodySize) override {
        CheckBody(body, bodySize);
        if (cmdId == NPCSSocketService::kCompressedNotifyCmd) {
            mService.HandleCompressNotify(cmdId, body, bodySize);
        }
    }

private:
    static void CheckBody(const uint8_t* body, uint32_t bodySize) {
        Check(body != nullptr);
        Check(bodySize <= static_cast<uint32_t>(NPCSSocketService::kReceiveBufferSize));
    }

    NPCSSocketService& mService;
};

// Large enough for any frame, so a pack fails only for a reason of its own.
constexpr int32_t kFrameRoom = NPCSSocketService::kReceiveBufferSize;

struct Buffers {
    alignas(PkgCS::CSPKGBody) uint8_t body[NPCSSocketService::kReceiveBufferSize];
    alignas(PkgCS::CSPKGBody) uint8_t again[NPCSSocketService::kReceiveBufferSize];
    uint8_t packed[kFrameRoom];
    uint8_t repacked[kFrameRoom];
};

NPCSSocketService& Service() {
    static NPCSSocketService* service = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        auto* s = new NPCSSocketService;
        s->SetPacketSink(new CheckingSink(*s));
        return s;
    }();
    return *service;
}

void RoundTrip(NPCSSocketService& service, Buffers& b, const uint8_t* frame, uint32_t length) {
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
    int32_t bodySize = sizeof(b.body);
    if (service.UnPackMsg(cmdId, sequence, frame, static_cast<int32_t>(length), b.body, bodySize) != 0) {
        return;
    }
    Check(bodySize >= 0 && bodySize <= static_cast<int32_t>(sizeof(b.body)));
    int32_t packedSize = kFrameRoom;
    Check(service.PackMsg(cmdId, sequence, b.body, sizeof(PkgCS::CSPKGBody), b.packed, packedSize) == 0);
    uint32_t cmdAgain = 0;
    uint32_t sequenceAgain = 0;
    bodySize = sizeof(b.again);
    Check(service.UnPackMsg(cmdAgain, sequenceAgain, b.packed, packedSize, b.again, bodySize) == 0);
    Check(cmdAgain == cmdId && sequenceAgain == sequence);
    int32_t repackedSize = kFrameRoom;
    Check(service.PackMsg(cmdId, sequence, b.again, sizeof(PkgCS::CSPKGBody), b.repacked, repackedSize) == 0);
    Check(repackedSize == packedSize &&
          std::memcmp(b.packed, b.repacked, static_cast<size_t>(packedSize)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Buffers* buffers = new Buffers;
    NPCSSocketService& service = Service();
    service.SetOpenId("fuzz");
    const uint32_t total = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    uint32_t offset = 0;
    uint32_t frameLength = 0;
    while (service.CanSplitPacket(data + offset, total - offset, frameLength) == 1) {
        Check(frameLength >= 1 && frameLength <= total - offset);
        RoundTrip(service, *buffers, data + offset, frameLength);
        service.HandlePacket(data + offset, frameLength);
        offset += frameLength;
    }
    return 0;
}
