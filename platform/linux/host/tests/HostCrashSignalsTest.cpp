#include "HostCrashSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

namespace HostCrashSignalsTestCases {

namespace {

// The reporters write their notes to a file of their own, opened by the child before its crash.
int gNoteFd = -1;

void Note(const char* text) {
    ssize_t ignored = write(gNoteFd, text, strlen(text));
    (void)ignored;
}

void NoteNumber(unsigned long value, unsigned base) {
    char digits[24];
    size_t pos = sizeof(digits);
    do {
        digits[--pos] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    ssize_t ignored = write(gNoteFd, digits + pos, sizeof(digits) - pos);
    (void)ignored;
}

uintptr_t ProgramCounter(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
    return context != nullptr ? 1 : 0;
#endif
}

// "reporter sig=11 code=1 addr=0x10 pc=1", then for an exception "type=...", "reason=...",
// "frames=1" (1 when there is at least one).
void NoteReporter(const host::CrashEvent& event) {
    Note("reporter sig=");
    NoteNumber(static_cast<unsigned long>(event.signalNumber), 10);
    if (event.info != nullptr) {
        Note(" code=");
        NoteNumber(static_cast<unsigned long>(static_cast<unsigned>(event.info->si_code)), 10);
        Note(" addr=0x");
        NoteNumber(reinterpret_cast<uintptr_t>(event.info->si_addr), 16);
    }
    Note(" pc=");
    NoteNumber(event.context != nullptr && ProgramCounter(event.context) != 0 ? 1 : 0, 10);
    Note("\n");
    if (event.exception != nullptr) {
        Note("type=");
        Note(event.exception->typeName);
        Note("\nreason=");
        Note(event.exception->reason);
        Note("\nframes=");
        NoteNumber(event.exception->frameCount > 0 ? 1 : 0, 10);
        Note("\n");
    }
}

template <char Tag> void TagReporter(const host::CrashEvent&) {
    const char line[] = {'t', 'a', 'g', ' ', Tag, '\n', '\0'};
    Note(line);
}

std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using testsupport::kChildTimedOut;

int WaitChild(pid_t pid, int timeLimit = 20) {
    return testsupport::WaitChild(pid, timeLimit * 1000);
}

std::string Describe(int status) {
    if (status == kChildTimedOut) {
        return "timed out";
    }
    if (WIFEXITED(status)) {
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
    return "signal " + std::to_string(WTERMSIG(status));
}

// Runs trigger in a forked child that opened dir/notes for the reporters, ran setup and installed
// the dispatcher in dir through the install it is given; returns the wait status. Exit code 4
// means setup (its install included) failed, 5 that the trigger returned.
template <class Setup, class Trigger> int CrashChild(const std::string& dir, Setup setup, Trigger trigger) {
    pid_t pid = fork();
    if (pid == 0) {
        gNoteFd = open((dir + "/notes").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        host::SetCrashContext("Subject: player 42");
        std::string pending = dir + "/crash.pending";
        std::string report = dir + "/crash.report";
        if (!setup([&] { return host::InstallCrashSignals(pending.c_str(), report.c_str()); })) {
            _exit(4);
        }
        trigger();
        _exit(5);
    }
    return WaitChild(pid);
}

// The usual child: one reporter registered before the install.
template <class Trigger> int CrashChild(const std::string& dir, Trigger trigger) {
    return CrashChild(
        dir,
        [](auto install) {
            return host::RegisterCrashReporter(NoteReporter) != host::kNoCrashReporter && install() &&
                   !install();
        },
        trigger);
}

#if defined(__SANITIZE_ADDRESS__)
#define HALVORN_NO_SANITIZE_NULL __attribute__((no_sanitize("null", "address")))
#else
#define HALVORN_NO_SANITIZE_NULL
#endif

HALVORN_NO_SANITIZE_NULL void WriteThroughNull() {
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

struct SignalCase {
    int signalNumber;
    const char* name;
    void (*trigger)();
};

class CrashSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CrashSignalTest, WritesOneReportAndEndsByTheSignal) {
    const SignalCase& c = GetParam();
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), c.trigger);

    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"crash.report", "notes"}));
    struct stat st;
    ASSERT_EQ(stat((dir.Path() + "/crash.report").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string report = dir.Read("crash.report");
    std::string head = std::string("Kind: signal\nSignal: ") + std::to_string(c.signalNumber) +
                       "\nName: " + c.name + "\nSubject: player 42\nStack:\n";
    EXPECT_EQ(report.compare(0, head.size(), head), 0) << report;
    EXPECT_GT(report.size(), head.size()) << "no frames after the stack line";
    // Raised by the process itself: the kernel's own code for that, and the context of the thread.
    EXPECT_EQ(dir.Read("notes").rfind("reporter sig=" + std::to_string(c.signalNumber) + " code=", 0), 0u)
        << dir.Read("notes");
    EXPECT_NE(dir.Read("notes").find(" pc=1\n"), std::string::npos) << dir.Read("notes");
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, CrashSignalTest,
                         ::testing::Values(SignalCase{SIGABRT, "SIGABRT", [] { abort(); }},
                                           SignalCase{SIGILL, "SIGILL", [] { raise(SIGILL); }},
                                           SignalCase{SIGSEGV, "SIGSEGV", WriteThroughNull},
                                           SignalCase{SIGFPE, "SIGFPE", [] { raise(SIGFPE); }},
                                           SignalCase{SIGBUS, "SIGBUS", [] { raise(SIGBUS); }},
                                           SignalCase{SIGTRAP, "SIGTRAP", [] { raise(SIGTRAP); }},
                                           SignalCase{SIGPIPE, "SIGPIPE", [] { raise(SIGPIPE); }}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

HALVORN_NO_SANITIZE_NULL void WriteToLowAddress() {
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// The reporters see the kernel's account of the fault, not only its number.
TEST(CrashReporterTest, FaultAddressAndCodeReachTheReporters) {
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), WriteToLowAddress);
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(dir.Read("notes"), "reporter sig=11 code=" + std::to_string(SEGV_MAPERR) + " addr=0x10 pc=1\n");
}

#if defined(__x86_64__)
// A breakpoint instruction, not a raise: the trap the kernel delivers for it reaches the reporters.
TEST(CrashReporterTest, BreakpointTrapReachesTheReporters) {
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), [] { __asm__ volatile("int3"); });
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), SIGTRAP);
    EXPECT_EQ(dir.Read("notes").rfind("reporter sig=5 ", 0), 0u) << dir.Read("notes");
    EXPECT_EQ(dir.Read("crash.report").rfind("Kind: signal\nSignal: 5\nName: SIGTRAP\n", 0), 0u);
}
#endif

// Slots are taken and switched before and after the install: only the reporters registered and
// switched on at the time of the crash run, in slot order.
TEST(CrashReporterTest, ReportersRegisterAndSwitchAtAnyTime) {
    testsupport::TempDir dir;
    int status = CrashChild(
        dir.Path(),
        [](auto install) {
            host::CrashReporterId before = host::RegisterCrashReporter(TagReporter<'a'>);
            host::CrashReporterId offBefore = host::RegisterCrashReporter(TagReporter<'b'>);
            host::CrashReporterId gone = host::RegisterCrashReporter(TagReporter<'c'>);
            if (before == host::kNoCrashReporter || offBefore == host::kNoCrashReporter ||
                gone == host::kNoCrashReporter || !host::SetCrashReporterEnabled(offBefore, false) ||
                !install()) {
                return false;
            }
            host::CrashReporterId after = host::RegisterCrashReporter(TagReporter<'d'>);
            host::CrashReporterId offAfter = host::RegisterCrashReporter(TagReporter<'e'>, false);
            host::CrashReporterId backOn = host::RegisterCrashReporter(TagReporter<'f'>, false);
            return after != host::kNoCrashReporter && offAfter != host::kNoCrashReporter &&
                   host::SetCrashReporterEnabled(backOn, true) && host::UnregisterCrashReporter(gone) &&
                   !host::UnregisterCrashReporter(gone) && !host::SetCrashReporterEnabled(gone, true);
        },
        [] { raise(SIGILL); });
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), SIGILL);
    EXPECT_EQ(dir.Read("notes"), "tag a\ntag d\ntag f\n");
    EXPECT_EQ(dir.Read("crash.report").rfind("Kind: signal\nSignal: 4\nName: SIGILL\n", 0), 0u);
}

// Every slot can be had once; a freed one can be had again, with its switch as asked, not as the
// previous user left it.
TEST(CrashReporterTest, SlotsRunOutAndComeBack) {
    std::vector<host::CrashReporterId> ids;
    for (size_t i = 0; i < host::kMaxCrashReporters; ++i) {
        ids.push_back(host::RegisterCrashReporter(TagReporter<'x'>));
        ASSERT_NE(ids.back(), host::kNoCrashReporter);
    }
    EXPECT_EQ(host::RegisterCrashReporter(TagReporter<'x'>), host::kNoCrashReporter);
    EXPECT_EQ(host::RegisterCrashReporter(nullptr), host::kNoCrashReporter);
    EXPECT_TRUE(host::UnregisterCrashReporter(ids[3]));
    EXPECT_EQ(host::RegisterCrashReporter(TagReporter<'y'>, false), ids[3]);
    for (host::CrashReporterId id : ids) {
        EXPECT_TRUE(host::UnregisterCrashReporter(id));
    }
    EXPECT_FALSE(host::SetCrashReporterEnabled(host::kNoCrashReporter, true));
    EXPECT_FALSE(
        host::SetCrashReporterEnabled(static_cast<host::CrashReporterId>(host::kMaxCrashReporters), true));
}

struct ExceptionCase {
    const char* label;
    void (*thrower)();
    const char* typeName;
    const char* reason;     // as the reporters get it
    const char* reportHead; // the report's first lines
};

class CrashExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

// Thrown on another thread and not caught: the report and the reporters name the exception, the
// reporters get the return addresses where it ended the program, and the abort that follows is
// not reported a second time.
TEST_P(CrashExceptionTest, UncaughtExceptionIsReportedOnceThenAborts) {
    const ExceptionCase& c = GetParam();
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), [&] { std::thread(c.thrower).join(); });

    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"crash.report", "notes"}));
    std::string report = dir.Read("crash.report");
    std::string head = std::string(c.reportHead) + "Subject: player 42\nStack:\n";
    EXPECT_EQ(report.rfind(head, 0), 0u) << report;
    EXPECT_GT(report.size(), head.size()) << "no frames after the stack line";
    EXPECT_EQ(report.find("Kind: signal"), std::string::npos);
    std::string notes = dir.Read("notes");
    EXPECT_EQ(notes.rfind("reporter sig=6 code=", 0), 0u) << notes;
    EXPECT_NE(notes.find(std::string(" pc=1\ntype=") + c.typeName + "\nreason=" + c.reason + "\nframes=1\n"),
              std::string::npos)
        << notes;
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, CrashExceptionTest,
    ::testing::Values(ExceptionCase{"Boom", [] { throw std::runtime_error("boom"); }, "std::runtime_error",
                                    "boom", "Kind: exception\nName: std::runtime_error\nReason: boom\n"},
                      // The report keeps a field to one line; the reporters get what() as it is.
                      ExceptionCase{
                          "TwoLines", [] { throw std::logic_error("disk on fire\nsecond line"); },
                          "std::logic_error", "disk on fire\nsecond line",
                          "Kind: exception\nName: std::logic_error\nReason: disk on fire second line\n"},
                      ExceptionCase{"NotAnException", [] { throw 42; }, "int", "",
                                    "Kind: exception\nName: int\nReason: \n"},
                      ExceptionCase{"NoException", [] { std::terminate(); }, "std::terminate", "",
                                    "Kind: exception\nName: std::terminate\nReason: \n"}),
    [](const ::testing::TestParamInfo<ExceptionCase>& info) { return std::string(info.param.label); });

void FaultingReporter(const host::CrashEvent&) {
    WriteThroughNull();
}

// A reporter that faults itself ends the process, but the report is complete by then.
TEST(CrashReporterTest, ReportIsWrittenEvenWhenAReporterFaults) {
    testsupport::TempDir dir;
    int status = CrashChild(
        dir.Path(),
        [](auto install) {
            return host::RegisterCrashReporter(FaultingReporter) != host::kNoCrashReporter && install();
        },
        [] { raise(SIGBUS); });
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"crash.report", "notes"}));
    std::string report = dir.Read("crash.report");
    EXPECT_EQ(report.rfind("Kind: signal\nSignal: 7\nName: SIGBUS\nSubject: player 42\nStack:\n", 0), 0u)
        << report;
}

void PreviousHandler(int) {
    const char text[] = "previous ran\n";
    ssize_t ignored = write(gNoteFd, text, sizeof(text) - 1);
    (void)ignored;
    _exit(7);
}

void PreviousTerminate() {
    _exit(8);
}

// Uninstalling puts back the action and terminate handler found at the install and removes the
// empty pending file; a later install works as the first did.
TEST(CrashSignalsTest, UninstallPutsBackWhatItFound) {
    testsupport::TempDir dir;
    int status = CrashChild(
        dir.Path(),
        [](auto install) {
            struct sigaction previous;
            memset(&previous, 0, sizeof(previous));
            previous.sa_handler = PreviousHandler;
            sigemptyset(&previous.sa_mask);
            std::set_terminate(PreviousTerminate);
            if (sigaction(SIGSEGV, &previous, nullptr) != 0 ||
                host::RegisterCrashReporter(NoteReporter) == host::kNoCrashReporter || !install() ||
                std::get_terminate() == PreviousTerminate || !host::UninstallCrashSignals() ||
                host::UninstallCrashSignals() || host::CrashSignalsInstalled()) {
                return false;
            }
            struct sigaction now;
            return sigaction(SIGSEGV, nullptr, &now) == 0 && now.sa_handler == PreviousHandler &&
                   std::get_terminate() == PreviousTerminate && install() && host::UninstallCrashSignals() &&
                   install() && host::UninstallCrashSignals();
        },
        [] {
            // Installed only for the moment: the crash goes to the handler the program had.
            host::CrashSignalsInstalled() ? _exit(9) : WriteToLowAddress();
        });
    ASSERT_TRUE(status != kChildTimedOut && WIFEXITED(status)) << Describe(status);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"notes"});
    EXPECT_EQ(dir.Read("notes"), "previous ran\n");
}

// Installed again after an uninstall, the dispatcher reports as before.
TEST(CrashSignalsTest, InstallsAgainAfterAnUninstall) {
    testsupport::TempDir dir;
    int status = CrashChild(
        dir.Path(),
        [](auto install) {
            return host::RegisterCrashReporter(NoteReporter) != host::kNoCrashReporter && install() &&
                   host::UninstallCrashSignals() && install();
        },
        WriteToLowAddress);
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(dir.Read("crash.report").rfind("Kind: signal\nSignal: 11\nName: SIGSEGV\n", 0), 0u);
    EXPECT_EQ(dir.Read("notes").rfind("reporter sig=11 ", 0), 0u);
}

TEST(CrashSignalsTest, NoCrashLeavesNoReport) {
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), [] { _exit(0); });
    ASSERT_TRUE(status != kChildTimedOut && WIFEXITED(status)) << Describe(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"crash.pending", "notes"}));
    EXPECT_EQ(dir.Read("crash.pending"), "");
}

TEST(CrashSignalsTest, ContextIsCutToItsLimit) {
    testsupport::TempDir dir;
    std::string longContext(host::kMaxCrashContext + 100, 'x');
    int status = CrashChild(dir.Path(), [&] {
        host::SetCrashContext(longContext.c_str());
        raise(SIGILL);
    });
    ASSERT_TRUE(status != kChildTimedOut && WIFSIGNALED(status)) << Describe(status);
    std::string report = dir.Read("crash.report");
    EXPECT_NE(report.find("\n" + std::string(host::kMaxCrashContext - 1, 'x') + "\nStack:\n"),
              std::string::npos);
}

// A link left at the report file's name, pointing at a file elsewhere, is replaced by a new file:
// what it points at is neither emptied nor made private.
TEST(CrashSignalsTest, LinkAtThePendingNameIsReplacedNotFollowed) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    std::string target = outside.Write("precious", "precious");
    chmod(target.c_str(), 0644);
    ASSERT_EQ(symlink(target.c_str(), (dir.Path() + "/crash.pending").c_str()), 0);

    int status = CrashChild(dir.Path(), [] { _exit(0); });
    ASSERT_TRUE(status != kChildTimedOut && WIFEXITED(status)) << Describe(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(outside.Read("precious"), "precious");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(lstat((dir.Path() + "/crash.pending").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

stack_t CurrentAltStack() {
    stack_t current;
    memset(&current, 0, sizeof(current));
    sigaltstack(nullptr, &current);
    return current;
}

// The thread's own alternate stack is in force while the object lives; afterwards the thread has
// the one it had before again, with or without one to start with.
TEST(ThreadCrashStackTest, InstallsItsOwnStackAndRestoresThePrevious) {
    for (bool hadOne : {false, true}) {
        std::thread([hadOne] {
            alignas(16) static thread_local char previous[host::kCrashAltStackSize];
            stack_t before;
            memset(&before, 0, sizeof(before));
            before.ss_sp = hadOne ? previous : nullptr;
            before.ss_size = hadOne ? sizeof(previous) : 0;
            before.ss_flags = hadOne ? 0 : SS_DISABLE;
            ASSERT_EQ(sigaltstack(&before, nullptr), 0);
            {
                host::ThreadCrashStack stack;
                ASSERT_TRUE(stack.Active());
                stack_t during = CurrentAltStack();
                EXPECT_EQ(during.ss_flags & SS_DISABLE, 0);
                EXPECT_NE(during.ss_sp, static_cast<void*>(previous));
                EXPECT_EQ(during.ss_size, host::kCrashAltStackSize);
            }
            stack_t after = CurrentAltStack();
            EXPECT_EQ(after.ss_flags & SS_DISABLE, hadOne ? 0 : SS_DISABLE) << hadOne;
            if (hadOne) {
                EXPECT_EQ(after.ss_sp, static_cast<void*>(previous));
                EXPECT_EQ(after.ss_size, sizeof(previous));
            }
            // Leave no stack of this test's behind for the thread's own clean-up.
            stack_t off;
            memset(&off, 0, sizeof(off));
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }).join();
    }
}

} // namespace

} // namespace HostCrashSignalsTestCases
