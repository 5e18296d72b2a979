#pragma once

#include <cstdint>

namespace HalvornGame {

class NPBaseSocket;

// The kind of a socket failure. The service turns each into its own error code.
enum NPSocketError : int32_t {
    NPSocketErrorConnectTimeout = 0, // the connect did not complete within the host's time-out
    NPSocketErrorFailed = 1,         // refused, unresolvable, lost or closed by the peer
    NPSocketErrorOther = 2,          // mapped by the service; no socket of this system reports it
};

// How a socket reports to its owner. Every call comes from the socket's Update on the main thread.
class NPSocketCallBack {
public:
    virtual void OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) = 0;
    // The bytes are valid only during the call.
    virtual void OnSocketDidReadData(NPBaseSocket* socket, const uint8_t* bytes, uint32_t length) = 0;
    virtual void OnSocketError(NPBaseSocket* socket, NPSocketError error) = 0;
    virtual ~NPSocketCallBack() = default;
};

} // namespace HalvornGame
