#pragma once

namespace HalvornGame {

// The request/response channel under the game-server connection. Until the socket layer exists
// these are no-ops under their final names: nothing is connected, so there is nothing to close.
// TODO(NPSocketService): the connection itself.
class NPSocketService {
public:
    virtual ~NPSocketService() = default;
    // Closes the connection; with kicked set no reconnection follows.
    void Close(bool kicked) {
        (void)kicked;
        ++mCloseCount;
    }
    unsigned GetCloseCount() const { return mCloseCount; }

private:
    unsigned mCloseCount = 0;
};

} // namespace HalvornGame
