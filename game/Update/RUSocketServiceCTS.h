#pragma once

#include <cstdint>
#include <memory>

#include "NPSocketService.h"
#include "Singleton.h"

namespace client_update_protocpl_old {

// The link to the update server: the request/response service over the update frame. Requests
// arrive framed by client_cus_make_reqmsg; the service stamps each one's sequence, cuts the
// received stream by the head's length and hands every reply frame whole to its request's success
// slot. There is no login step. A length that no reply can have closes the link and fails every
// open request, rather than waiting for bytes that will never make a frame.
class RUSocketServiceCTS : public HalvornGame::NPSocketService, public Zudad::Singleton<RUSocketServiceCTS> {
public:
    // The only command of the link.
    static constexpr uint32_t kRequestCmd = 0;
    // The longest reply taken; it also bounds the copy each reply is handed on in.
    static constexpr uint32_t kMaxReplyLength = 32768;
    static constexpr uint16_t kReplyType = 1;

    RUSocketServiceCTS();
    ~RUSocketServiceCTS() override;
    RUSocketServiceCTS(const RUSocketServiceCTS&) = delete;
    RUSocketServiceCTS& operator=(const RUSocketServiceCTS&) = delete;

    // The process's link, created on first use.
    static RUSocketServiceCTS* GetInstance();

    // Files the framed request (length bytes, at least the head) and sends it, connecting first when
    // closed; returns its id, which is also the sequence it goes out with. The success slot gets the
    // whole reply frame, the error slot the network code; both become the service's.
    uint32_t SendCrsMsg(uint32_t cmdId, const uint8_t* frame, int32_t length,
                        std::unique_ptr<SuccessSlot> success, std::unique_ptr<ErrorSlot> error);

    // The link has no login step.
    void DoAuth() override;
    // Copies the framed request into out and writes sequence at its offset 10. Non-zero when the frame
    // is shorter than the head or does not fit outSize.
    int32_t PackCrsMsg(uint32_t cmdId, const HalvornGame::NPBodyRef& body, uint32_t sequence, uint8_t* out,
                       int32_t& outSize) override;
    // 1 and frameLength set when a whole frame lies at bytes; 0 while the head is incomplete or the
    // frame's bytes have not all arrived; -1 when the length field is below the head or above
    // kMaxReplyLength, which breaks the stream.
    int32_t CanSplitPacket(const uint8_t* bytes, uint32_t available, uint32_t& frameLength) const override;
    // A reply (msgType 1) goes to the request of its sequence; any other frame is dropped.
    void HandlePacket(const uint8_t* frame, uint32_t frameLength) override;

private:
    // Each reply is handed on from here: a slot receives bytes it may write to.
    std::unique_ptr<uint8_t[]> mReply;
};

} // namespace client_update_protocpl_old
