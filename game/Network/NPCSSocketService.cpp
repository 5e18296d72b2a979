#include "NPCSSocketService.h"

#include <lz4.h>

#include <cstring>
#include <limits>

#include "CSPacketSink.h"
#include "SormReadBuf.h"
#include "r3aLog.h"

namespace HalvornGame {

static_assert(sizeof(PkgCS::CSPKGBody) <= NPCSSocketService::kReceiveBufferSize,
              "every body record fits the receive buffer");
static_assert(sizeof(PkgCS::CSCompressedNtf::data) == NPCSSocketService::kExpandLimit,
              "a compressed block never expands past its own capacity");

// The body record of every received frame is unpacked in place here.
struct alignas(PkgCS::CSPKGBody) NPCSSocketService::ReceiveBuffer {
    uint8_t bytes[kReceiveBufferSize];
};

// One buffer per expansion level, so a frame stays intact until the handling of the level that
// expanded it has returned.
struct NPCSSocketService::ExpandBuffers {
    uint8_t level[kExpandLevels][kExpandLimit];
};

NPCSSocketService::NPCSSocketService()
    : mSendBody(new PkgCS::CSPKGBody), mReceiveBody(new ReceiveBuffer), mExpanded(new ExpandBuffers) {}

NPCSSocketService::~NPCSSocketService() = default;

void NPCSSocketService::SetOpenId(const char* openId) {
    const size_t capacity = sizeof(mOpenId);
    if (openId == nullptr) {
        mOpenId[0] = '\0';
        return;
    }
    const size_t n = strnlen(openId, capacity - 1);
    std::memcpy(mOpenId, openId, n);
    mOpenId[n] = '\0';
}

void NPCSSocketService::FillHead(PkgCS::CSPKGHead& head, uint32_t cmdId, uint32_t sequence) const {
    head.construct(); // magic 999 and version 16; the length is back-patched once the body is packed
    head.cmdId = cmdId;
    std::memcpy(head.openId, mOpenId, sizeof(head.openId));
    head.sequence = sequence;
}

int32_t NPCSSocketService::PackMsg(uint32_t cmdId, uint32_t sequence, const uint8_t* body, int32_t bodyLength,
                                   uint8_t* out, int32_t& outSize) {
    if (bodyLength < 0 || static_cast<uint32_t>(bodyLength) > sizeof(PkgCS::CSPKGBody) ||
        (body == nullptr && bodyLength != 0)) {
        return kPackFailed;
    }
    // The member is set up first, so a caller's shorter body leaves its defaults behind, never an
    // earlier frame's bytes.
    PkgCS::CSPKGBody& record = *mSendBody;
    record.construct(cmdId);
    if (bodyLength != 0) {
        std::memcpy(static_cast<void*>(&record), body, static_cast<size_t>(bodyLength));
    }
    return PackFrame(
        cmdId, sequence,
        [&](vorl2_sorm::SormWriteBuf& buf) { return record.pack(cmdId, buf, kFrameVersion); }, out, outSize);
}

int32_t NPCSSocketService::PackCrsMsg(uint32_t cmdId, const uint8_t* body, int32_t bodyLength,
                                      uint32_t sequence, uint8_t* out, int32_t& outSize) {
    return PackMsg(cmdId, sequence, body, bodyLength, out, outSize);
}

int32_t NPCSSocketService::PackCrsMsg(uint32_t cmdId, const NPBodyRef& body, uint32_t sequence, uint8_t* out,
                                      int32_t& outSize) {
    return PackFrame(
        cmdId, sequence, [&body](vorl2_sorm::SormWriteBuf& buf) { return body.Pack(buf, kFrameVersion); },
        out, outSize);
}

void NPCSSocketService::DoAuth() {
    // No handshake precedes the login request.
    OnPylonSuccess();
}

int32_t NPCSSocketService::UnPackMsg(uint32_t& cmdId, uint32_t& sequence, const uint8_t* frame,
                                     int32_t frameLength, uint8_t* body, int32_t& bodySize) {
    if (frame == nullptr || frameLength < 0) {
        return -1;
    }
    vorl2_sorm::SormReadBuf buf(frame, static_cast<uint32_t>(frameLength));
    PkgCS::CSPKGHead head;
    head.construct();
    if (head.unpack(buf, 0) != 0) {
        return -1;
    }
    cmdId = head.cmdId;
    sequence = head.sequence;
    if (body == nullptr || bodySize < 0 || static_cast<uint32_t>(bodySize) < sizeof(PkgCS::CSPKGBody) ||
        reinterpret_cast<uintptr_t>(body) % alignof(PkgCS::CSPKGBody) != 0) {
        return -2;
    }
    // An older peer's head names the version its body was written with; none, or one newer than
    // ours, reads with all of our fields.
    const uint32_t cut = head.version == 0 || head.version > kFrameVersion ? kFrameVersion : head.version;
    PkgCS::CSPKGBody& record = *reinterpret_cast<PkgCS::CSPKGBody*>(body);
    record.construct(cmdId);
    if (record.unpack(cmdId, buf, cut) != 0) {
        return -3;
    }
    // The slots read the body by its record, not by this figure; a head shorter than the head
    // record (every small frame) would otherwise hand on a negative size that wraps when unsigned.
    const uint32_t claimed = head.totalLength > kHeadRecordSize ? head.totalLength - kHeadRecordSize : 0;
    bodySize = claimed < static_cast<uint32_t>(bodySize) ? static_cast<int32_t>(claimed) : bodySize;
    if (head.openId[0] != '\0') {
        SetOpenId(head.openId);
    }
    return 0;
}

int32_t NPCSSocketService::CanSplitPacket(const uint8_t* bytes, uint32_t available,
                                          uint32_t& frameLength) const {
    uint32_t length = 0;
    if (bytes == nullptr || vorl2_sorm::SormReadBuf(bytes, available).readUInt32(length) != 0) {
        return 0;
    }
    if (length == 0 || length > static_cast<uint32_t>(kReceiveBufferSize)) {
        return -1;
    }
    if (length > available) {
        return 0;
    }
    frameLength = length;
    return 1;
}

void NPCSSocketService::HandlePacket(const uint8_t* frame, uint32_t frameLength) {
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
    int32_t bodySize = kReceiveBufferSize;
    const int32_t length = frameLength > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
                               ? -1
                               : static_cast<int32_t>(frameLength);
    const int32_t rc = UnPackMsg(cmdId, sequence, frame, length, mReceiveBody->bytes, bodySize);
    if (rc != 0) {
        r3aLog("NPCSSocketService: dropped a frame of %u bytes (command %u, sequence %u): unpacking gave %d",
               frameLength, cmdId, sequence, rc);
        return;
    }
    Deliver(cmdId, sequence, mReceiveBody->bytes, static_cast<uint32_t>(bodySize));
}

void NPCSSocketService::Deliver(uint32_t cmdId, uint32_t sequence, uint8_t* body, uint32_t bodySize) {
    if (mSink == nullptr) {
        return;
    }
    if (mSink->IsValidSequenceID(sequence)) {
        mSink->HandleRequestResponse(sequence, cmdId, body, bodySize);
        return;
    }
    // The compressed notification's slot. TODO(NPCSSocketService): once the connection keeps
    // notification slots by command, it registers HandleCompressNotify there and this branch goes.
    if (cmdId == kCompressedNotifyCmd) {
        HandleCompressNotify(cmdId, body, bodySize);
        return;
    }
    mSink->PostNotification(cmdId, body, bodySize);
}

void NPCSSocketService::HandleCompressNotify(uint32_t cmdId, uint8_t* body, uint32_t length) {
    // The record is read by its type; length is the head's figure, not the block's.
    (void)cmdId;
    (void)length;
    if (body == nullptr) {
        return;
    }
    if (mExpandDepth >= kExpandLevels) {
        r3aLog("NPCSSocketService: dropped a compressed notification nested %d deep", mExpandDepth + 1);
        return;
    }
    const auto& notify = *reinterpret_cast<const PkgCS::CSCompressedNtf*>(body);
    if (notify.length <= 0 || notify.length > kExpandLimit) {
        return;
    }
    uint8_t* expanded = mExpanded->level[mExpandDepth];
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(notify.data),
                                      reinterpret_cast<char*>(expanded), notify.length, kExpandLimit);
    if (n <= 0) {
        return;
    }
    ++mExpandDepth;
    HandlePacket(expanded, static_cast<uint32_t>(n));
    --mExpandDepth;
}

} // namespace HalvornGame
