#include "HostCrashSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dirent.h>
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

void NoteReporter(int signalNumber, int fd) {
    char line[] = "reporter ran for 00\n";
    line[17] = static_cast<char>('0' + signalNumber / 10);
    line[18] = static_cast<char>('0' + signalNumber % 10);
    ssize_t ignored = write(fd, line, sizeof(line) - 1);
    (void)ignored;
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
    return names;
}

// Runs trigger in a forked child that installed the dispatcher in dir; returns the wait status.
// Exit codes 3 and 4 mean the child's own checks failed, 5 that the trigger returned.
template <class Trigger> int CrashChild(const std::string& dir, Trigger trigger) {
    pid_t pid = fork();
    if (pid == 0) {
        host::RegisterCrashReporter(NoteReporter);
        host::SetCrashContext("Subject: player 42");
        std::string pending = dir + "/crash.pending";
        std::string report = dir + "/crash.report";
        if (!host::InstallCrashSignals(pending.c_str(), report.c_str())) {
            _exit(3);
        }
        // Installed once: later installs and registrations are refused.
        if (host::InstallCrashSignals(pending.c_str(), report.c_str()) ||
            host::RegisterCrashReporter(NoteReporter)) {
            _exit(4);
        }
        trigger();
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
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

    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"crash.report"});
    struct stat st;
    ASSERT_EQ(stat((dir.Path() + "/crash.report").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string report = dir.Read("crash.report");
    std::string head = std::string("Kind: signal\nSignal: ") + std::to_string(c.signalNumber) +
                       "\nName: " + c.name + "\nSubject: player 42\nreporter ran for ";
    EXPECT_EQ(report.compare(0, head.size(), head), 0) << report;
    size_t stack = report.find("\nStack:\n");
    ASSERT_NE(stack, std::string::npos) << report;
    EXPECT_GT(report.size(), stack + 8) << "no frames after the stack line";
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, CrashSignalTest,
                         ::testing::Values(SignalCase{SIGABRT, "SIGABRT", [] { abort(); }},
                                           SignalCase{SIGILL, "SIGILL", [] { raise(SIGILL); }},
                                           SignalCase{SIGSEGV, "SIGSEGV", WriteThroughNull},
                                           SignalCase{SIGFPE, "SIGFPE", [] { raise(SIGFPE); }},
                                           SignalCase{SIGBUS, "SIGBUS", [] { raise(SIGBUS); }},
                                           SignalCase{SIGPIPE, "SIGPIPE", [] { raise(SIGPIPE); }}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CrashExceptionTest, UncaughtExceptionOnAnotherThreadIsReportedOnceThenAborts) {
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), [] {
        std::thread([] { throw std::runtime_error("disk on fire\nsecond line"); }).join();
    });

    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"crash.report"});
    std::string report = dir.Read("crash.report");
    // One report: the abort that follows is not reported a second time.
    EXPECT_EQ(report.rfind("Kind: exception\nName: std::runtime_error\nReason: disk on fire second line\n"
                           "Subject: player 42\nreporter ran for 06\nStack:\n",
                           0),
              0u)
        << report;
    EXPECT_EQ(report.find("Kind: signal"), std::string::npos);
}

TEST(CrashSignalsTest, NoCrashLeavesNoReport) {
    testsupport::TempDir dir;
    int status = CrashChild(dir.Path(), [] { _exit(0); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"crash.pending"});
    EXPECT_EQ(dir.Read("crash.pending"), "");
}

TEST(CrashSignalsTest, ContextIsCutToItsLimit) {
    testsupport::TempDir dir;
    std::string longContext(host::kMaxCrashContext + 100, 'x');
    int status = CrashChild(dir.Path(), [&] {
        host::SetCrashContext(longContext.c_str());
        raise(SIGILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string report = dir.Read("crash.report");
    EXPECT_NE(report.find(std::string(host::kMaxCrashContext - 1, 'x') + "\nreporter"), std::string::npos);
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
    ASSERT_TRUE(WIFEXITED(status));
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
