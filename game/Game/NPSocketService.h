#pragma once

#include "ServiceTrace.h"
#include "Singleton.h"

namespace HalvornGame {

// The game-server connection. Until the game-server client exists these are no-ops under their
// final names: nothing is connected, so there is nothing to keep alive or to close.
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

// The game-server connection of the run's requests.
class NPCSSocketService : public NPSocketService, public Zudad::Singleton<NPCSSocketService> {
public:
    // Keeps the session alive after the application came back.
    void SendHeartBeat() { ++mHeartBeats; }
    unsigned GetHeartBeatCount() const { return mHeartBeats; }

private:
    unsigned mHeartBeats = 0;
};

} // namespace HalvornGame
