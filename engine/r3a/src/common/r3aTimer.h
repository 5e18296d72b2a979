#pragma once

#include <cstdint>

// The engine's one millisecond clock. Everything time-driven reads it (or a frame's dt), so a
// test or a --fixed-step run can replace it with a virtual clock and never sleep for real time.
extern "C" int64_t r3aTimerGetUST(void);
// The same clock in microseconds: its millisecond is r3aTimerGetUST's, and the rest tells how far
// into that millisecond it is (a virtual clock stands at the millisecond's start).
extern "C" int64_t r3aTimerGetUSTMicros(void);

namespace r3a {

// The millisecond of the engine's clock that a microsecond reading of it falls in.
constexpr int64_t MillisecondOf(int64_t micros) {
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

// Switches r3aTimerGetUST to a virtual clock that stands at startMs until advanced.
void TimerUseVirtualClock(int64_t startMs);
// Moves the virtual clock forward (or back: a clock that goes backwards is a case to test).
void TimerAdvanceVirtual(int64_t deltaMs);
void TimerSetVirtual(int64_t nowMs);
// Back to the system time of day.
void TimerUseSystemClock();
// Lets the virtual clock run on at the rate of real time from where it stands, without the jump
// back to the time of day: for the end of a run, whose shut-down still waits on timers and must
// not see every timer set on the virtual clock fall due at once. Still a virtual clock.
void TimerLetVirtualRun();
bool TimerIsVirtual();

} // namespace r3a
