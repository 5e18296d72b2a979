#include "FramePacer.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace shell {

namespace {

uint64_t NowMicros() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t counter = SDL_GetPerformanceCounter();
    return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}

} // namespace

void FramePacer::EndStep(bool presented, const std::function<bool()>& idle, int64_t dueInMicros) {
    const auto runIdle = [&idle](uint64_t until) {
        while (idle && NowMicros() < until && idle()) {
        }
    };
    if (mMode == Mode::Unpaced) {
        runIdle(UINT64_MAX);
        return;
    }
    uint64_t now = NowMicros();
    if (mMode == Mode::VSync && presented) {
        mDeadline = now + kRefreshMicros;
        return;
    }
    if (mMode == Mode::Timer && dueInMicros >= 0 && mDeadline != 0 &&
        now + static_cast<uint64_t>(dueInMicros) < mDeadline) {
        mDeadline = now + static_cast<uint64_t>(dueInMicros);
    }
    if (mDeadline == 0 || now >= mDeadline + kRefreshMicros) {
        // First step, or far behind (a stall, a debugger): start afresh rather than race to catch up.
        mDeadline = now + kRefreshMicros;
        runIdle(mDeadline);
        return;
    }
    runIdle(mDeadline);
    now = NowMicros();
    if (now < mDeadline) {
        // To the microsecond: a wait of whole milliseconds would wake up to one early.
        std::this_thread::sleep_for(std::chrono::microseconds(mDeadline - now));
    }
    mDeadline += kRefreshMicros;
}

} // namespace shell
