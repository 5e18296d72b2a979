#include "AnaWallClock.h"

#include <mutex>
#include <sys/time.h>

#include "r3aTimer.h"

namespace {

std::mutex gClockMutex;
// The wall time and the engine clock's reading at the anchor. The anchor is taken again when
// the engine clock switches between real and virtual time, whose readings have nothing in common.
bool gAnchored = false;
bool gAnchorVirtual = false;
int64_t gAnchorWallMs = 0;
int64_t gAnchorEngineMs = 0;

void Anchor(int64_t wallMs) {
    gAnchored = true;
    gAnchorVirtual = r3a::TimerIsVirtual();
    gAnchorEngineMs = r3aTimerGetUST();
    gAnchorWallMs = wallMs;
}

int64_t RealTimeOfDayMs() {
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) {
        return 0;
    }
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

} // namespace

int64_t AnaWallClock::nowMs() {
    std::lock_guard<std::mutex> lock(gClockMutex);
    if (!gAnchored || gAnchorVirtual != r3a::TimerIsVirtual()) {
        Anchor(RealTimeOfDayMs());
    }
    return gAnchorWallMs + (r3aTimerGetUST() - gAnchorEngineMs);
}

double AnaWallClock::nowSeconds() {
    return static_cast<double>(nowMs()) / 1000.0;
}

void AnaWallClock::setStartForTesting(int64_t startMs) {
    std::lock_guard<std::mutex> lock(gClockMutex);
    if (startMs < 0) {
        gAnchored = false;
        return;
    }
    Anchor(startMs);
}
