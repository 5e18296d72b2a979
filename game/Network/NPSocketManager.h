#pragma once

#include <cstddef>
#include <vector>

namespace HalvornGame {

class NPBaseSocket;
class NPSocketCallBack;
class NPSocketServiceBase;

// Creates, ticks and deletes the sockets and ticks every socket service once per frame, on the
// main thread. A socket handed to DestroySocket stays valid until the end of the next Update, so a
// service may release its socket from inside the socket's own callbacks.
class NPSocketManager {
public:
    // A socket bound to the callback; it is ticked from the next Update on. Owned by the manager.
    static NPBaseSocket* CreateSocket(NPSocketCallBack* callBack);
    static NPBaseSocket* CreatePylonSocket(NPSocketCallBack* callBack);
    // Deletes the socket at the end of the next Update; a second call for it changes nothing.
    static void DestroySocket(NPBaseSocket* socket);
    // Takes a socket off the live list (it is neither ticked nor deleted by the manager any more).
    static void RemoveSocket(NPBaseSocket* socket);

    // Called by every socket service's constructor and destructor.
    static void AddSocketSerivce(NPSocketServiceBase* service);
    static void RemoveSocketService(NPSocketServiceBase* service);

    static void Init();
    // Deletes the sockets already handed to DestroySocket; the services' own sockets stay theirs.
    static void Destroy();

    // Once per frame: new sockets join, every socket polls, every service ticks in registration
    // order, released sockets are deleted, then the login service and the picture downloads tick.
    static void Update(float dt);

    // The sockets ticked by Update (tests).
    static const std::vector<NPBaseSocket*>& GetSockets() { return m_socketsVec; }

private:
    static void UpdateLoginService(float dt);

    static inline std::vector<NPBaseSocket*> m_toAddSocketsVec;
    static inline std::vector<NPBaseSocket*> m_socketsVec;
    static inline std::vector<NPBaseSocket*> m_toDeleteSocketsVec;
    static inline std::vector<NPSocketServiceBase*> m_socketServiceVec;
    // The services' tick in progress: the next position and the end (0 outside the tick).
    static inline size_t m_nextService = 0;
    static inline size_t m_endService = 0;
};

} // namespace HalvornGame
