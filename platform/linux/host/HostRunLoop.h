#pragma once

#include <functional>

// The main run loop of the phone: work other threads hand to the main thread, and delayed
// performs. The shell runs what is due once per loop step (also while the game is inactive);
// delays are measured on the clock set here, the engine's frame clock in the game.
namespace host {

using RunLoopTask = std::function<void()>;

// Any thread: runs task on the main thread at the next RunDueTasks.
void PerformOnMainThread(RunLoopTask task);
// Main thread: runs task at the first RunDueTasks at or after now + seconds.
void PerformAfterDelay(double seconds, RunLoopTask task);
// Main thread: runs every task that is due, in the order they became due; tasks added meanwhile
// wait for the next call.
void RunDueTasks();
// The clock delays are measured on, in seconds; null restores the steady clock.
void SetRunLoopClock(double (*seconds)());
// Drops every waiting task (tests, shutdown).
void ClearRunLoop();

} // namespace host
