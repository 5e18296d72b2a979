#pragma once

namespace shell {

// How the program meets the signals that ask it to end (SIGTERM, SIGINT) and a closed output.
//
// Until the main loop runs, the launch may load for a long time and nothing would look at a
// request to end, so a signal ends the process at once, as if it had no handler. Once the loop
// runs, a signal only marks the request; the loop ends at its next step and the game shuts down
// in order. A second signal while the first is pending ends the process at once.
//
// A closed pipe or terminal on the other end of stdout or stderr is no crash: SIGPIPE is ignored
// and writes to it just fail. So is SIGXFSZ: a write over the file-size limit (ulimit -f) fails
// with EFBIG and is logged by its writer.
void InstallTerminationSignals();

// From now on a signal marks a request instead of ending the process.
void EnterLoopPhase();

// The signal that asked the program to end while the loop ran, or 0.
int TerminationSignal();

// Ends the process as the signal would have without a handler (the default action), so that the
// caller sees which signal ended it. Exits with 128 + signalNumber should the signal not end it.
[[noreturn]] void EndBySignal(int signalNumber);

} // namespace shell
