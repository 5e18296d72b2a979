#pragma once

namespace HalvornGame {

// The update client's version keeper. Until the update client exists the resource version is the
// build's own version: nothing has been downloaded over it.
// TODO(ResourceUpdateServiceCTS): the version check against the resource version file.
class ResourceUpdateServiceCTS {
public:
    // The resource version the client runs (the game-server login reports it).
    static const char* GetCurrentVersion();
};

} // namespace HalvornGame
