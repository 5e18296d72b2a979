#include "HostCrashSignals.h"

#include "HostPaths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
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

// Everything the handlers touch is static and filled before the handlers are installed.
CrashReporter gReporters[kMaxCrashReporters];
std::atomic<size_t> gReporterCount{0};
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

void WriteContextReportersAndStack(int fd, int signalNumber) {
    const char* context = gContext[gContextIndex.load()];
    if (context[0] != '\0') {
        WriteText(fd, context);
        if (context[strlen(context) - 1] != '\n') {
            WriteText(fd, "\n");
        }
    }
    size_t count = gReporterCount.load();
    for (size_t i = 0; i < count; ++i) {
        gReporters[i](signalNumber, fd);
    }
    WriteText(fd, "Stack:\n");
    int frames = backtrace(gFrames, kMaxFrames);
    backtrace_symbols_fd(gFrames, frames, fd);
}

// The report becomes visible under its final name only once it is complete.
void FinishReport() {
    fsync(gReportFd);
    close(gReportFd);
    rename(gPendingPath, gReportPath);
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

void SignalHandler(int signalNumber, siginfo_t*, void*) {
    if (ClaimReport()) {
        int fd = gReportFd;
        WriteText(fd, "Kind: signal\nSignal: ");
        WriteNumber(fd, signalNumber);
        WriteText(fd, "\nName: ");
        WriteText(fd, CrashSignalName(signalNumber));
        WriteText(fd, "\n");
        WriteContextReportersAndStack(fd, signalNumber);
        FinishReport();
    }
    // The process ends by the original signal: raised again now, it is delivered with the default
    // action once this handler returns (and a fault re-executes and faults again).
    RestoreDefault(signalNumber);
    raise(signalNumber);
}

// Runs on the throwing thread outside any signal handler, so reading the exception may
// allocate; the report is written with the same primitives all the same.
[[noreturn]] void TerminateHandler() {
    if (ClaimReport()) {
        int fd = gReportFd;
        const char* typeName = "unknown";
        char* demangled = nullptr;
        if (std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            typeName = (status == 0 && demangled != nullptr) ? demangled : type->name();
        } else {
            typeName = "std::terminate";
        }
        WriteText(fd, "Kind: exception\nName: ");
        WriteLineValue(fd, typeName, 256);
        WriteText(fd, "Reason: ");
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                WriteLineValue(fd, e.what(), 1024);
            } catch (...) {
                WriteText(fd, "\n");
            }
        } else {
            WriteText(fd, "\n");
        }
        free(demangled);
        WriteContextReportersAndStack(fd, SIGABRT);
        FinishReport();
    }
    // abort() must end the process now, not report a second time.
    RestoreDefault(SIGABRT);
    abort();
}

} // namespace

bool RegisterCrashReporter(CrashReporter reporter) {
    size_t count = gReporterCount.load();
    if (reporter == nullptr || gInstalled.load() || count >= kMaxCrashReporters) {
        return false;
    }
    gReporters[count] = reporter;
    gReporterCount.store(count + 1);
    return true;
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
    for (int signalNumber : kCrashSignals) {
        // A signal the program ignores (a closed output pipe) cannot end it: it stays ignored.
        struct sigaction current;
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            continue;
        }
        sigaction(signalNumber, &action, nullptr);
    }
    std::set_terminate(TerminateHandler);
    gInstalled.store(true);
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
        case SIGPIPE:
            return "SIGPIPE";
        default:
            return "SIGNAL";
    }
}

} // namespace host
