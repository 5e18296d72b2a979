#pragma once

#include <cstdint>

// The engine's one millisecond clock. Everything time-driven reads it (or a frame's dt), so a
// test or a --fixed-step run can replace it with a virtual clock and never sleep for real time.
extern "C" int64_t r3aTimerGetUST(void);

namespace r3a {

// Switches r3aTimerGetUST to a virtual clock that stands at startMs until advanced.
void TimerUseVirtualClock(int64_t startMs);
// Moves the virtual clock forward (or back: a clock that goes backwards is a case to test).
void TimerAdvanceVirtual(int64_t deltaMs);
void TimerSetVirtual(int64_t nowMs);
// Back to the system time of day.
void TimerUseSystemClock();
bool TimerIsVirtual();

} // namespace r3a
