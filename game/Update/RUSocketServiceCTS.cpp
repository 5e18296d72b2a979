#include "RUSocketServiceCTS.h"

#include <cstring>

#include "CusProtocol.h"
#include "NPBodyRef.h"
#include "SormReadBuf.h"
#include "SormWriteBuf.h"
#include "r3aLog.h"

namespace client_update_protocpl_old {

namespace {

// msgType, then the sequence, in the head.
constexpr uint32_t kTypeOffset = 8;
constexpr uint32_t kSequenceOffset = 10;

// A request already framed, packed as it stands.
struct FramedRequest {
    const uint8_t* bytes;
    uint32_t length;

    int32_t pack(vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer) const {
        (void)cutVer;
        return buf.writeBytes(bytes, length);
    }
};

} // namespace

RUSocketServiceCTS::RUSocketServiceCTS() : mReply(new uint8_t[kMaxReplyLength]) {}

RUSocketServiceCTS::~RUSocketServiceCTS() = default;

RUSocketServiceCTS* RUSocketServiceCTS::GetInstance() {
    Create();
    return self;
}

uint32_t RUSocketServiceCTS::SendCrsMsg(uint32_t cmdId, const uint8_t* frame, int32_t length,
                                        std::unique_ptr<SuccessSlot> success,
                                        std::unique_ptr<ErrorSlot> error) {
    // A missing or empty frame packs to nothing and fails at the next update.
    FramedRequest request{frame, frame != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0};
    // Replies carry no command of their own: every one is awaited as command 0.
    return SendBody(cmdId, kRequestCmd, HalvornGame::NPBodyRef(request), std::move(success),
                    std::move(error));
}

void RUSocketServiceCTS::DoAuth() {
    OnAuthSuccess();
}

int32_t RUSocketServiceCTS::PackCrsMsg(uint32_t cmdId, const HalvornGame::NPBodyRef& body, uint32_t sequence,
                                       uint8_t* out, int32_t& outSize) {
    (void)cmdId;
    if (out == nullptr || outSize < 0) {
        return -1;
    }
    vorl2_sorm::SormWriteBuf buf(out, static_cast<uint32_t>(outSize));
    if (body.Pack(buf, 0) != vorl2_sorm::kSormOk || buf.getPosition() < kCusHeadSize ||
        buf.writeUInt32(sequence, kSequenceOffset) != vorl2_sorm::kSormOk) {
        return -1;
    }
    outSize = static_cast<int32_t>(buf.getPosition());
    return 0;
}

int32_t RUSocketServiceCTS::CanSplitPacket(const uint8_t* bytes, uint32_t available,
                                           uint32_t& frameLength) const {
    uint32_t length = 0;
    if (bytes == nullptr ||
        vorl2_sorm::SormReadBuf(bytes, available).readUInt32(length) != vorl2_sorm::kSormOk) {
        return 0;
    }
    // A length of 0 would never make a frame, and one below the head would cut a frame out of its
    // own head: the stream is broken either way.
    if (length < kCusHeadSize || length > kMaxReplyLength) {
        return -1;
    }
    if (available < length) {
        return 0;
    }
    frameLength = length;
    return 1;
}

void RUSocketServiceCTS::HandlePacket(const uint8_t* frame, uint32_t frameLength) {
    vorl2_sorm::SormReadBuf head(frame, frameLength);
    uint16_t msgType = 0;
    uint32_t sequence = 0;
    if (frameLength > kMaxReplyLength || head.setPosition(kTypeOffset) != vorl2_sorm::kSormOk ||
        head.readUInt16(msgType) != vorl2_sorm::kSormOk || head.readUInt32(sequence) != vorl2_sorm::kSormOk) {
        r3aLog("RUSocketServiceCTS: dropped a frame of %u bytes", frameLength);
        return;
    }
    if (msgType != kReplyType) {
        r3aLog("RUSocketServiceCTS: dropped a frame of type %u (sequence %u)", msgType, sequence);
        return;
    }
    std::memcpy(mReply.get(), frame, frameLength);
    HandleRequestResponse(sequence, kRequestCmd, mReply.get(), frameLength);
}

} // namespace client_update_protocpl_old
