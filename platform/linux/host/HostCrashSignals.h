#pragma once

#include <csignal>
#include <cstddef>
#include <ucontext.h>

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
//   Stack:
//   <one frame a line>
//
// Reporters (the crash capture of the analytics library, for one) hang off the same handlers:
// once the report above is complete and under its final name, every registered and enabled
// reporter is called in slot order, so a reporter that faults or hangs cannot cost the report.
namespace host {

// The fatal signals handled, in the order they are installed.
constexpr int kCrashSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGTRAP, SIGPIPE};

constexpr size_t kMaxExceptionTypeName = 256;
constexpr size_t kMaxExceptionReason = 1024;
constexpr size_t kMaxExceptionFrames = 128;

// An uncaught exception as seen by the terminate handler, on the throwing thread, before the
// abort that follows it: the demangled type ("std::runtime_error"; the mangled name when it
// cannot be demangled, "std::terminate" for a terminate without an exception), what() of a
// std::exception (empty otherwise) and the return addresses at the terminate point, innermost
// first. Texts are cut to their buffers and always end in '\0'.
struct CrashException {
    char typeName[kMaxExceptionTypeName];
    char reason[kMaxExceptionReason];
    void* frames[kMaxExceptionFrames];
    size_t frameCount;
};

// One crash as handed to the reporters. info and context are the signal handler's own (an
// uncaught exception arrives as the SIGABRT of its abort); exception is set only when an uncaught
// exception on the crashing thread led to the signal.
struct CrashEvent {
    int signalNumber;
    const siginfo_t* info;
    const ucontext_t* context;
    const CrashException* exception;
};

// Called on the failing thread inside the signal handler, on its alternate stack: only
// async-signal-safe calls (write, no allocation, no locks, no stdio).
using CrashReporter = void (*)(const CrashEvent& event);

constexpr size_t kMaxCrashReporters = 8;
// A reporter's slot; kNoCrashReporter for none.
using CrashReporterId = int;
constexpr CrashReporterId kNoCrashReporter = -1;

// Puts a reporter into a free slot, before or after InstallCrashSignals and from any thread;
// kNoCrashReporter when reporter is null or every slot is taken. The slots are read by the
// handlers without a lock.
CrashReporterId RegisterCrashReporter(CrashReporter reporter, bool enabled = true);

// Switches a registered reporter on or off at any time; false for an id not in use. A crash
// already being reported may or may not see the change.
bool SetCrashReporterEnabled(CrashReporterId id, bool enabled);

// Frees the slot; false for an id not in use. The function may still be called by a crash that
// is being reported meanwhile, so it must stay callable (a plain function always does).
bool UnregisterCrashReporter(CrashReporterId id);

// Opens pendingPath (made anew, 0600; a link there is removed, not followed) as the report file
// and installs the handlers for kCrashSignals (except those the process ignores) on an alternate
// stack and the terminate handler; the actions and terminate handler found are kept for
// UninstallCrashSignals. A crash fills the file and renames it to reportPath, so a report exists
// only for a crash. False when installed already or the file cannot be opened.
bool InstallCrashSignals(const char* pendingPath, const char* reportPath);

// Puts back the signal actions and the terminate handler InstallCrashSignals found, closes and
// removes the (empty) pending file; reporters stay registered for a later install, and the
// alternate stack stays in place (a later install takes it again). False when not installed. Not
// to be raced against a crash on another thread.
bool UninstallCrashSignals();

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
