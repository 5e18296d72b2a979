/*
 * Gives the time in microseconds or milliseconds, from the system time of day or from a virtual
 * clock held in atomics. A virtual reading is gVirtualNow plus, once TimerLetVirtualRun has taken
 * effect, the real time passed since. Setters store the values before the flag that makes readers
 * use them, and readers load the flag first.
 */
#include "r3aTimer.h"

#include <atomic>
#include <ctime>
#include <sys/time.h>

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<int64_t> gVirtualNow{0};
// While the virtual clock runs on its own: the real monotonic time it started running at.
std::atomic<bool> gVirtualRuns{false};
std::atomic<int64_t> gVirtualRunsFromMs{0};

// Monotonic, so setting the system date cannot make a running virtual clock jump.
int64_t TimerMonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

extern "C" int64_t r3aTimerGetUSTMicros(void) {
    if (gVirtual.load(std::memory_order_acquire)) {
        int64_t now = gVirtualNow.load(std::memory_order_acquire);
        if (gVirtualRuns.load(std::memory_order_acquire)) {
            // Standing at 5000 and let run at monotonic 200, the clock reads 5060 at monotonic
            // 260.
            now += TimerMonotonicMs() - gVirtualRunsFromMs.load(std::memory_order_acquire);
        }
        return now * 1000;
    }
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) {
        return 0;
    }
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

extern "C" int64_t r3aTimerGetUST(void) {
    return r3a::MillisecondOf(r3aTimerGetUSTMicros());
}

namespace r3a {

void TimerUseVirtualClock(int64_t startMs) {
    gVirtualRuns.store(false, std::memory_order_release);
    gVirtualNow.store(startMs, std::memory_order_release);
    gVirtual.store(true, std::memory_order_release);
}

void TimerAdvanceVirtual(int64_t deltaMs) { gVirtualNow.fetch_add(deltaMs, std::memory_order_acq_rel); }

// While the clock runs, the time since it started running is still added to nowMs.
void TimerSetVirtual(int64_t nowMs) { gVirtualNow.store(nowMs, std::memory_order_release); }

void TimerUseSystemClock() {
    gVirtual.store(false, std::memory_order_release);
    gVirtualRuns.store(false, std::memory_order_release);
}

void TimerLetVirtualRun() {
    // A second call must not move the starting point, or the time run so far would be lost.
    if (!gVirtual.load(std::memory_order_acquire) || gVirtualRuns.load(std::memory_order_acquire)) {
        return;
    }
    gVirtualRunsFromMs.store(TimerMonotonicMs(), std::memory_order_release);
    gVirtualRuns.store(true, std::memory_order_release);
}

bool TimerIsVirtual() { return gVirtual.load(std::memory_order_acquire); }

} // namespace r3a
