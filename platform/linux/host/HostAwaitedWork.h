#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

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

// Work that falls due at a time on the engine's clock and is begun by a thread that looks at that
// clock only now and then (a timer's task). It is awaited from the time it falls due until its
// thread has taken it up and counts it as AwaitedWork: otherwise a loop whose steps cost next to
// nothing would run its virtual clock far past the task before the thread even wakes.
class AwaitedDeadline {
public:
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

    AwaitedDeadline();
    ~AwaitedDeadline();
    AwaitedDeadline(const AwaitedDeadline&) = delete;
    AwaitedDeadline& operator=(const AwaitedDeadline&) = delete;

    // The earliest time (ms on the engine's clock) at which work falls due; kNone for none.
    void Set(int64_t dueMs) { mDueMs.store(dueMs); }
    int64_t Get() const { return mDueMs.load(); }

private:
    std::atomic<int64_t> mDueMs{kNone};
};

// Whether some deadline has fallen due by nowMs and its work is not yet taken up.
bool AwaitedDeadlinePassed(int64_t nowMs);

} // namespace host
