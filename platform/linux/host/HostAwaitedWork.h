#pragma once

// Work the game's loop awaits from outside its own thread: an HTTP exchange, a picture decoded or
// encoded on a worker. Its answer comes in real time, however fast the loop steps: a loop on a
// virtual clock keeps its pace near real time while any is under way, so that its clock does not
// run past an answer that a real machine gives in time.
namespace host {

// Counts one piece of work begun / ended; every begin is matched by one end.
void AwaitedWorkBegan();
void AwaitedWorkEnded();
// The pieces under way in the process.
int AwaitedWorkInFlight();

// Counts a piece of work for as long as it lives.
class AwaitedWork {
public:
    AwaitedWork() { AwaitedWorkBegan(); }
    ~AwaitedWork() { AwaitedWorkEnded(); }
    AwaitedWork(const AwaitedWork&) = delete;
    AwaitedWork& operator=(const AwaitedWork&) = delete;
};

} // namespace host
