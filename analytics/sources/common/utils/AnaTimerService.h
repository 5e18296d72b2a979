#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "HostAwaitedWork.h"

/// The one thread on which every timer of the analytics client fires. Times are read on the
/// engine's replaceable clock (r3aTimerGetUST), so a virtual clock drives the timers as it moves.
/// The game's main thread never runs an analytics timer: a timer that waits for a lock of the
/// client held by a slow write would otherwise hold up frames.
class AnaTimerService {
public:
    using Task = std::function<void()>;
    /// Names a scheduled timer; 0 names none.
    using TimerId = uint64_t;

    /// The process's service; its thread starts with the first timer.
    static AnaTimerService& sharedInstance();

    AnaTimerService();
    /// Stops the thread; timers not yet fired are dropped.
    ~AnaTimerService();
    AnaTimerService(const AnaTimerService&) = delete;
    AnaTimerService& operator=(const AnaTimerService&) = delete;

    /// Runs task on the timer thread intervalMs after now, then, when repeats, every intervalMs
    /// after each due time (times missed while the thread was busy are skipped, not made up; a
    /// repeating interval below 1 ms counts as 1 ms). Timers due at the same time fire in the
    /// order they were scheduled. An empty task schedules nothing and gives 0.
    TimerId scheduleTimer(int64_t intervalMs, bool repeats, Task task);
    /// Stops a timer from firing again; false when it was not scheduled any more (a one-shot
    /// timer that fired, or one invalidated before). A task running meanwhile runs to its end.
    bool invalidate(TimerId id);
    /// Moves a scheduled timer's next firing to delayMs after now; a repeating timer goes on
    /// from there. False when the timer is not scheduled any more.
    bool rearm(TimerId id, int64_t delayMs);
    /// Whether the timer will still fire.
    bool isValid(TimerId id) const;
    /// The timers still scheduled.
    size_t timerCount() const;
    /// Returns once every timer due by now has fired: a marker due now runs after them. Not from
    /// a timer's own task, which would wait for itself.
    void waitForDueTimers();
    /// Stops the thread (waiting for a running task) and drops every timer; the next
    /// scheduleTimer starts it again. Refused with a log line from a timer's own task.
    void shutdown();

private:
    struct Timer {
        int64_t dueMs = 0;
        int64_t intervalMs = 0;
        bool repeats = false;
        Task task;
    };

    // The thread's loop; it ends once shutdown has moved on from its generation.
    void run(uint64_t generation);
    // The earliest timer, ties broken by age; end() when none. mMutex held.
    std::map<TimerId, Timer>::iterator nextDue();
    // Tells the game's loop when the next timer falls due. mMutex held.
    void publishNextDueLocked();

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::map<TimerId, Timer> mTimers;
    TimerId mNextId = 1;
    uint64_t mGeneration = 0;
    std::thread mThread;
    // A timer's task is work the game may be waiting on (a launch event, a retried exchange): from
    // its due time until the thread has taken it up, the loop on a virtual clock keeps its pace.
    host::AwaitedDeadline mNextDue;
};
