#pragma once

#include <cstdint>
#include <memory>

#include "NPSlot.h"

namespace HalvornGame {

// One filed request: its frame, kept so it can be written again without its caller, and the slots
// that hear how it ends.
struct RequestCallBack {
    using ErrorSlot = NPSlotBase2<int, unsigned int>;                            // (error code, request id)
    using SuccessSlot = NPSlotBase3<unsigned char*, unsigned int, unsigned int>; // (body, length, id)

    enum State : int32_t {
        kQueued = 0,   // waits for the login
        kSent = 1,     // written, waits for its reply
        kFailed = 2,   // error slot called; kept until its owner removes or resends it
        kFinished = 3, // answered or removed; erased at the next update
    };

    uint32_t requestId = 0; // also its frame's sequence
    uint32_t cmdId = 0;
    // The command of the reply it awaits; any other command under its sequence is not its reply.
    // 0 for a command that is answered by none.
    uint32_t replyCmdId = 0;
    int32_t state = kQueued;
    // Exactly the frame's bytes, so an open request holds no more than its frame. Null when the body
    // did not pack into a frame that may be sent: such a request fails at the next update.
    std::unique_ptr<uint8_t[]> frame;
    int32_t frameLength = 0;
    // The service's count of filings when this one was filed. Ids may jump to the top of their
    // range and start again; this only ever counts up, one a request (billions of requests away
    // from wrapping), so a walk can tell the records filed before it began from those its slots
    // file. It fills the room before the next field, so a record grows by nothing.
    uint32_t filing = 0;
    double time = 0.0; // when filed (or queued again), then when last written
    std::unique_ptr<ErrorSlot> errorSlot;
    std::unique_ptr<SuccessSlot> successSlot;
};

} // namespace HalvornGame
