#pragma once

#include <csignal>
#include <cstddef>

// The process's one crash dispatcher: fatal signals and uncaught C++ exceptions end in a short
// text report written to a file opened beforehand, so nothing in the failing process has to
// allocate, lock or open anything. The report is read back at the next start.
//
// Report layout (one "Key: value" line each, then the stack to the end of the file):
//   Kind: signal | exception
//   Signal: <number>            (signal reports)
//   Name: <SIGSEGV ... | exception type>
//   Reason: <exception what()> (exception reports)
//   <context lines set with SetCrashContext>
//   <whatever the registered reporters write>
//   Stack:
//   <one frame a line>
namespace host {

// The fatal signals handled, in the order they are installed.
constexpr int kCrashSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};

// Called on the failing thread, possibly inside a signal handler: only async-signal-safe calls
// (write, no allocation, no locks). signalNumber is SIGABRT for an uncaught exception.
using CrashReporter = void (*)(int signalNumber, int reportFd);

constexpr size_t kMaxCrashReporters = 8;

// Adds a reporter, called after those added before it. Only before InstallCrashSignals (the
// table is read without a lock); false when installed already or the table is full.
bool RegisterCrashReporter(CrashReporter reporter);

// Opens pendingPath (made anew, 0600; a link there is removed, not followed) as the report file
// and installs the handlers for kCrashSignals (except those the process ignores) on an alternate
// stack and the terminate handler. A crash fills the file and renames it to reportPath, so a
// report exists only for a crash. Once per process: false when
// installed already or the file cannot be opened.
bool InstallCrashSignals(const char* pendingPath, const char* reportPath);

bool CrashSignalsInstalled();

// Room for the handlers, backtrace_symbols_fd and the reporters on a thread whose own stack
// overflowed.
constexpr size_t kCrashAltStackSize = 64 * 1024;

// Gives the calling thread an alternate signal stack of its own while the object lives, so a
// stack overflow on that thread still ends in a report (a fault on an exhausted stack cannot run
// a handler there). Made at the top of a thread's start routine; its end restores the thread's
// previous alternate stack and frees the memory. InstallCrashSignals covers the thread it runs
// on.
class ThreadCrashStack {
public:
    ThreadCrashStack();
    ~ThreadCrashStack();
    ThreadCrashStack(const ThreadCrashStack&) = delete;
    ThreadCrashStack& operator=(const ThreadCrashStack&) = delete;

    // False when no memory or no alternate stack could be had (the thread then runs without).
    bool Active() const { return mMemory != nullptr; }

private:
    void* mMemory = nullptr;
    stack_t mPrevious{};
};

// Text written into every report after the name lines (no trailing newline needed); at most
// kMaxCrashContext - 1 bytes are kept. Set from one thread at a time; a crash while it changes
// sees the old or the new text, never a mix.
constexpr size_t kMaxCrashContext = 2048;
void SetCrashContext(const char* text);

// "SIGSEGV" for 11 and so on; "SIGNAL" for a number not handled here.
const char* CrashSignalName(int signalNumber);

} // namespace host
