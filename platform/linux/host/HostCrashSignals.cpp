#include "HostCrashSignals.h"

#include "HostPaths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <iterator>
#include <typeinfo>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

constexpr size_t kMaxPath = 4096;
constexpr int kMaxFrames = 256;

struct ReporterSlot {
    std::atomic<CrashReporter> reporter{nullptr};
    std::atomic<bool> enabled{false};
};

// Everything the handlers touch is static and filled before the handlers are installed; the
// reporter slots and the exception record are published through atomics.
ReporterSlot gReporters[kMaxCrashReporters];
std::atomic<bool> gInstalled{false};
int gReportFd = -1;
char gPendingPath[kMaxPath];
char gReportPath[kMaxPath];
char gContext[2][kMaxCrashContext];
std::atomic<int> gContextIndex{0};
void* gFrames[kMaxFrames];
alignas(16) char gAltStack[kCrashAltStackSize];
// The thread id of the thread writing the report; 0 while no crash is being reported.
std::atomic<long> gCrashOwner{0};

// What InstallCrashSignals found, put back by UninstallCrashSignals.
struct sigaction gPreviousActions[std::size(kCrashSignals)];
bool gActionSet[std::size(kCrashSignals)];
std::terminate_handler gPreviousTerminate = nullptr;

// The uncaught exception, filled by the terminate handler of the thread that claimed it and
// complete once gExceptionReady is set; read by the SIGABRT handler on that same thread.
CrashException gException;
std::atomic<long> gExceptionOwner{0};
std::atomic<bool> gExceptionReady{false};

static_assert(std::atomic<CrashReporter>::is_always_lock_free,
              "reporter slots are read from a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "reporter switches are read from a signal handler");
static_assert(std::atomic<long>::is_always_lock_free, "the crash owner is claimed from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the context index is read from a signal handler");

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, strlen(text));
}

// No printf: it may allocate and lock.
void WriteNumber(int fd, long value) {
    char digits[24];
    size_t pos = sizeof(digits);
    bool negative = value < 0;
    unsigned long magnitude =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && pos > 1);
    if (negative) {
        digits[--pos] = '-';
    }
    WriteAll(fd, digits + pos, sizeof(digits) - pos);
}

// A field value on one line: control characters (a multi-line what()) become spaces.
void WriteLineValue(int fd, const char* text, size_t maxBytes) {
    char buffer[256];
    size_t used = 0;
    for (size_t i = 0; text[i] != '\0' && i < maxBytes; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        buffer[used++] = (c < 0x20 || c == 0x7f) ? ' ' : static_cast<char>(c);
        if (used == sizeof(buffer)) {
            WriteAll(fd, buffer, used);
            used = 0;
        }
    }
    WriteAll(fd, buffer, used);
    WriteText(fd, "\n");
}

long CurrentThreadId() {
    return static_cast<long>(syscall(SYS_gettid));
}

// True when this thread now owns the report. A second thread that crashes meanwhile waits for
// the first to end the process, so the report is not cut short.
bool ClaimReport() {
    long self = CurrentThreadId();
    long expected = 0;
    if (gCrashOwner.compare_exchange_strong(expected, self)) {
        return true;
    }
    if (expected != self) {
        for (;;) {
            pause();
        }
    }
    // A fault inside our own handler: give up on the report and let the default action end it.
    return false;
}

void WriteContext(int fd) {
    const char* context = gContext[gContextIndex.load()];
    if (context[0] != '\0') {
        WriteText(fd, context);
        if (context[strlen(context) - 1] != '\n') {
            WriteText(fd, "\n");
        }
    }
}

// The report becomes visible under its final name only once it is complete.
void FinishReport() {
    fsync(gReportFd);
    close(gReportFd);
    rename(gPendingPath, gReportPath);
}

// The exception recorded by this thread's terminate handler, if the signal follows one.
const CrashException* ThisThreadsException() {
    if (gExceptionReady.load() && gExceptionOwner.load() == CurrentThreadId()) {
        return &gException;
    }
    return nullptr;
}

void WriteReport(int signalNumber, const CrashException* exception) {
    int fd = gReportFd;
    if (exception != nullptr) {
        WriteText(fd, "Kind: exception\nName: ");
        WriteLineValue(fd, exception->typeName, kMaxExceptionTypeName);
        WriteText(fd, "Reason: ");
        WriteLineValue(fd, exception->reason, kMaxExceptionReason);
    } else {
        WriteText(fd, "Kind: signal\nSignal: ");
        WriteNumber(fd, signalNumber);
        WriteText(fd, "\nName: ");
        WriteText(fd, CrashSignalName(signalNumber));
        WriteText(fd, "\n");
    }
    WriteContext(fd);
    WriteText(fd, "Stack:\n");
    if (exception != nullptr) {
        // Where the exception ended the program, not the abort that follows.
        backtrace_symbols_fd(exception->frames, static_cast<int>(exception->frameCount), fd);
    } else {
        int frames = backtrace(gFrames, kMaxFrames);
        backtrace_symbols_fd(gFrames, frames, fd);
    }
    FinishReport();
}

void CallReporters(const CrashEvent& event) {
    for (ReporterSlot& slot : gReporters) {
        CrashReporter reporter = slot.reporter.load();
        if (reporter != nullptr && slot.enabled.load()) {
            reporter(event);
        }
    }
}

bool UseAltStack(void* memory, size_t size, stack_t* previous) {
    stack_t altStack;
    memset(&altStack, 0, sizeof(altStack));
    altStack.ss_sp = memory;
    altStack.ss_size = size;
    return sigaltstack(&altStack, previous) == 0;
}

void RestoreDefault(int signalNumber) {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void SignalHandler(int signalNumber, siginfo_t* info, void* context) {
    if (ClaimReport()) {
        const CrashException* exception = ThisThreadsException();
        WriteReport(signalNumber, exception);
        CallReporters(CrashEvent{signalNumber, info, static_cast<const ucontext_t*>(context), exception});
    }
    // The process ends by the original signal: raised again now, it is delivered with the default
    // action once this handler returns (and a fault re-executes and faults again).
    RestoreDefault(signalNumber);
    raise(signalNumber);
}

void CopyText(char* out, size_t size, const char* text) {
    size_t length = strnlen(text, size - 1);
    memcpy(out, text, length);
    out[length] = '\0';
}

// Runs on the throwing thread outside any signal handler, so reading and demangling the exception
// may allocate. It only records the exception: the abort that follows reaches the SIGABRT handler,
// which writes the report and calls the reporters with the signal's own information.
[[noreturn]] void TerminateHandler() {
    long self = CurrentThreadId();
    long expected = 0;
    if (gExceptionOwner.compare_exchange_strong(expected, self)) {
        // The return addresses first, before anything below can disturb the stack.
        int frames = backtrace(gException.frames, static_cast<int>(kMaxExceptionFrames));
        gException.frameCount = frames > 0 ? static_cast<size_t>(frames) : 0;
        gException.reason[0] = '\0';
        if (std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            CopyText(gException.typeName, sizeof(gException.typeName),
                     (status == 0 && demangled != nullptr) ? demangled : type->name());
            free(demangled);
            if (std::exception_ptr current = std::current_exception()) {
                try {
                    std::rethrow_exception(current);
                } catch (const std::exception& e) {
                    CopyText(gException.reason, sizeof(gException.reason), e.what());
                } catch (...) {
                }
            }
        } else {
            CopyText(gException.typeName, sizeof(gException.typeName), "std::terminate");
        }
        gExceptionReady.store(true);
    } else if (expected != self) {
        // Another thread's exception is being reported; it ends the process.
        for (;;) {
            pause();
        }
    }
    // With SIGABRT left to the program (it ignored it at install), the report is written here.
    struct sigaction current;
    if (sigaction(SIGABRT, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
        current.sa_sigaction == SignalHandler) {
        abort();
    }
    if (ClaimReport()) {
        const CrashException* exception = ThisThreadsException();
        WriteReport(SIGABRT, exception);
        CallReporters(CrashEvent{SIGABRT, nullptr, nullptr, exception});
    }
    RestoreDefault(SIGABRT);
    abort();
}

} // namespace

CrashReporterId RegisterCrashReporter(CrashReporter reporter, bool enabled) {
    if (reporter == nullptr) {
        return kNoCrashReporter;
    }
    for (size_t i = 0; i < kMaxCrashReporters; ++i) {
        ReporterSlot& slot = gReporters[i];
        // A free slot's switch is off (UnregisterCrashReporter turns it off before freeing it), so
        // a handler skips the reporter until its own switch is set.
        CrashReporter expected = nullptr;
        if (slot.reporter.compare_exchange_strong(expected, reporter)) {
            slot.enabled.store(enabled);
            return static_cast<CrashReporterId>(i);
        }
    }
    return kNoCrashReporter;
}

bool SetCrashReporterEnabled(CrashReporterId id, bool enabled) {
    if (id < 0 || static_cast<size_t>(id) >= kMaxCrashReporters ||
        gReporters[id].reporter.load() == nullptr) {
        return false;
    }
    gReporters[id].enabled.store(enabled);
    return true;
}

bool UnregisterCrashReporter(CrashReporterId id) {
    if (id < 0 || static_cast<size_t>(id) >= kMaxCrashReporters) {
        return false;
    }
    gReporters[id].enabled.store(false);
    return gReporters[id].reporter.exchange(nullptr) != nullptr;
}

bool InstallCrashSignals(const char* pendingPath, const char* reportPath) {
    if (gInstalled.load() || pendingPath == nullptr || reportPath == nullptr ||
        strlen(pendingPath) >= kMaxPath || strlen(reportPath) >= kMaxPath) {
        return false;
    }
    // Made anew each start: whatever was left at the name (a link to a file elsewhere included) is
    // removed, never emptied or written through.
    int fd = CreateFreshFile(pendingPath, 0600);
    if (fd < 0) {
        return false;
    }
    gReportFd = fd;
    strcpy(gPendingPath, pendingPath);
    strcpy(gReportPath, reportPath);

    // The first backtrace() loads the unwinder; doing it now keeps dlopen out of the handler.
    backtrace(gFrames, 1);

    UseAltStack(gAltStack, sizeof(gAltStack), nullptr);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = SignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // While one crash is reported, the other fatal signals wait on this thread.
    for (int signalNumber : kCrashSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
        int signalNumber = kCrashSignals[i];
        gActionSet[i] = false;
        // A signal the program ignores (a closed output pipe) cannot end it: it stays ignored.
        struct sigaction& previous = gPreviousActions[i];
        if (sigaction(signalNumber, nullptr, &previous) != 0 ||
            (previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0)) {
            continue;
        }
        gActionSet[i] = sigaction(signalNumber, &action, nullptr) == 0;
    }
    gPreviousTerminate = std::set_terminate(TerminateHandler);
    gInstalled.store(true);
    return true;
}

bool UninstallCrashSignals() {
    if (!gInstalled.load()) {
        return false;
    }
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (gActionSet[i]) {
            sigaction(kCrashSignals[i], &gPreviousActions[i], nullptr);
            gActionSet[i] = false;
        }
    }
    std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
    // No crash happened while installed: the pending file is empty and goes.
    close(gReportFd);
    gReportFd = -1;
    unlink(gPendingPath);
    gInstalled.store(false);
    return true;
}

ThreadCrashStack::ThreadCrashStack() {
    void* memory = mmap(nullptr, kCrashAltStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    if (!UseAltStack(memory, kCrashAltStackSize, &mPrevious)) {
        munmap(memory, kCrashAltStackSize);
        return;
    }
    mMemory = memory;
}

ThreadCrashStack::~ThreadCrashStack() {
    if (mMemory == nullptr) {
        return;
    }
    // The stack the thread had before (a sanitizer's, which frees it itself) comes back; the
    // memory is unmapped only once no signal can be delivered on it.
    stack_t restore = mPrevious;
    if ((restore.ss_flags & SS_DISABLE) == 0) {
        restore.ss_flags = 0;
    }
    if (sigaltstack(&restore, nullptr) == 0) {
        munmap(mMemory, kCrashAltStackSize);
    }
}

bool CrashSignalsInstalled() {
    return gInstalled.load();
}

void SetCrashContext(const char* text) {
    int next = 1 - gContextIndex.load();
    size_t length = text == nullptr ? 0 : strnlen(text, kMaxCrashContext - 1);
    if (length > 0) {
        memcpy(gContext[next], text, length);
    }
    gContext[next][length] = '\0';
    gContextIndex.store(next);
}

const char* CrashSignalName(int signalNumber) {
    switch (signalNumber) {
        case SIGABRT:
            return "SIGABRT";
        case SIGILL:
            return "SIGILL";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGPIPE:
            return "SIGPIPE";
        default:
            return "SIGNAL";
    }
}

} // namespace host
