#pragma once

namespace shell {

// Asks the GL driver to carry out the GL calls on a thread of its own while the window and its
// context are made: Mesa's drivers read the request from the environment when the display is
// opened and keep it for the context's life. The frame's draws then run beside the main thread,
// which only queues them, and the present waits for them. A caller's own `mesa_glthread` (for
// instance `false`, to keep every call on the main thread) is left as it is. Mesa announces an
// environment override on stderr unless MESA_DEBUG says "silent"; a player's log should not carry
// driver notices, so that is asked for too when the caller names nothing. Release puts the
// environment back as it was, so programs the game starts later inherit none of it.
class DriverThreadRequest {
public:
    DriverThreadRequest();
    ~DriverThreadRequest();
    DriverThreadRequest(const DriverThreadRequest&) = delete;
    DriverThreadRequest& operator=(const DriverThreadRequest&) = delete;

    // Whether this request set `mesa_glthread` itself (false: the caller's value decides).
    bool Asked() const { return mSetThread; }
    // Removes what the request set; the context made meanwhile keeps its driver thread.
    void Release();

private:
    bool mSetThread = false;
    bool mSetQuiet = false;
};

// The id of the GL driver's own thread in this process, 0 when the driver has none (it then
// carries out the calls on the thread that makes them). Mesa names that thread after the process
// with ":gl0" added, cut to the 15 characters a thread name holds.
long DriverThreadId();

} // namespace shell
