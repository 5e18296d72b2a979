#include "r3aTimer.h"

#include <atomic>
#include <sys/time.h>

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<int64_t> gVirtualNow{0};
} // namespace

extern "C" int64_t r3aTimerGetUST(void) {
    if (gVirtual.load(std::memory_order_acquire)) {
        return gVirtualNow.load(std::memory_order_acquire);
    }
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) {
        return 0;
    }
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

namespace r3a {

void TimerUseVirtualClock(int64_t startMs) {
    gVirtualNow.store(startMs, std::memory_order_release);
    gVirtual.store(true, std::memory_order_release);
}

void TimerAdvanceVirtual(int64_t deltaMs) { gVirtualNow.fetch_add(deltaMs, std::memory_order_acq_rel); }

void TimerSetVirtual(int64_t nowMs) { gVirtualNow.store(nowMs, std::memory_order_release); }

void TimerUseSystemClock() { gVirtual.store(false, std::memory_order_release); }

bool TimerIsVirtual() { return gVirtual.load(std::memory_order_acquire); }

} // namespace r3a
