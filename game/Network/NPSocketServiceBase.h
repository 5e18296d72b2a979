#pragma once

namespace HalvornGame {

// What the socket manager knows of a socket service: it ticks it once per frame. Each service
// registers itself with NPSocketManager::AddSocketSerivce and leaves with RemoveSocketService.
class NPSocketServiceBase {
public:
    virtual ~NPSocketServiceBase() = default;
    virtual void Update(float dt) = 0;
};

} // namespace HalvornGame
