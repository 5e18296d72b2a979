#pragma once

// Start-up stage marks: with HALVORN_START_STAGES=1 in the environment each mark logs how long the
// stage since the mark before took (the first mark's stage begins with the process: the loader's
// share), how many page faults it cost, the main thread's processor time and its time waiting for a
// processor (other threads had them all), so that a slow start can be taken apart without a
// profiler. Off, a mark costs a look at the environment.
namespace host {

// Main thread: marks the end of the stage named name (a literal).
void MarkStartStage(const char* name);
// Whether the marks are logged.
bool StartStagesEnabled();

} // namespace host
