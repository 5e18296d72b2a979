#pragma once

#include <cstdint>

namespace HalvornGame {

// Where the game-server connection's frame reader hands each unpacked frame: the request/response
// matching for replies and the notification slots for everything else. The body is the service's
// receive buffer holding the body record of the frame's command; it is valid only during the call.
class CSPacketSink {
public:
    virtual ~CSPacketSink() = default;
    // True when the sequence answers a request, false for a notification.
    virtual bool IsValidSequenceID(uint32_t sequence) = 0;
    // A reply to request sequence; cmdId is the frame's own command, which the request checks.
    virtual void HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body,
                                       uint32_t bodySize) = 0;
    virtual void PostNotification(uint32_t cmdId, uint8_t* body, uint32_t bodySize) = 0;
};

} // namespace HalvornGame
