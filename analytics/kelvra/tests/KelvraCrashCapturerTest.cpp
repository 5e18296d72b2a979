#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "HostCrashSignals.h"
#include "KelvraCrashCapturer.h"
#include "TestSupport.h"

namespace KelvraCrashCapturerTestCases {

namespace {

using Report = KelvraCrashCapturer::Report;

// A complete report as the reporter writes it, typed from the layout in the header.
const char* const kFullReport = "kelvra-crash 1\n"
                                "time 1700000000\n"
                                "signal 11\n"
                                "code 1\n"
                                "address 0x10\n"
                                "pc 0x55d0c0ffee00\n"
                                "version 0.1.0.0\n"
                                "exception std::runtime_error\n"
                                "reason out of range\n"
                                "frame 0x55d0c0ffee00\n"
                                "frame 0x7f0000001234\n"
                                "end\n";

struct ParseCase {
    const char* name;
    std::string text;
    bool ok;
};

std::string Repeat(const std::string& line, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += line;
    }
    return text;
}

const std::string kHead = "kelvra-crash 1\ntime 5\nsignal 6\n";

TEST(KelvraCrashCapturerTest, ReadsOnlyACompleteWellFormedReport) {
    const ParseCase cases[] = {
        {"full", kFullReport, true},
        {"smallest", kHead + "end\n", true},
        {"unknown key skipped", kHead + "thread 7\nend\n", true},
        {"64 frames", kHead + Repeat("frame 0x1\n", 64) + "end\n", true},
        {"65 frames", kHead + Repeat("frame 0x1\n", 65) + "end\n", false},
        {"empty", "", false},
        {"no end", kHead, false},
        {"cut mid-line", kHead + "en", false},
        {"no final line feed", kHead + "end", false},
        {"line after end", kHead + "end\nframe 0x1\n", false},
        {"wrong magic", "kelvra-crash 2\ntime 5\nsignal 6\nend\n", false},
        {"no time", "kelvra-crash 1\nsignal 6\nend\n", false},
        {"no signal", "kelvra-crash 1\ntime 5\nend\n", false},
        {"signal 0", "kelvra-crash 1\ntime 5\nsignal 0\nend\n", false},
        {"signal 1024", "kelvra-crash 1\ntime 5\nsignal 1024\nend\n", false},
        {"negative time", "kelvra-crash 1\ntime -5\nsignal 6\nend\n", false},
        {"time beyond 64 bits", "kelvra-crash 1\ntime 99999999999999999999\nsignal 6\nend\n", false},
        {"duplicate signal", kHead + "signal 6\nend\n", false},
        {"code below int32", kHead + "code -2147483649\nend\n", false},
        {"upper-case hex", kHead + "frame 0xABC\nend\n", false},
        {"hex without digits", kHead + "frame 0x\nend\n", false},
        {"hex of 17 digits", kHead + "frame 0x10000000000000000\nend\n", false},
        {"line without space", kHead + "frame\nend\n", false},
        {"control character", kHead + "reason a\tb\nend\n", false},
        {"carriage return", "kelvra-crash 1\r\ntime 5\nsignal 6\nend\n", false},
        {"value too long", kHead + "reason " + std::string(1025, 'x') + "\nend\n", false},
        {"9,000 unknown lines", kHead + Repeat("note 1\n", 9000) + "end\n", true},
        {"too large", kHead + Repeat("note 1\n", 10000) + "end\n", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        EXPECT_EQ(KelvraCrashCapturer::parseCrashReport(c.text, report), c.ok);
    }

    Report report;
    ASSERT_TRUE(KelvraCrashCapturer::parseCrashReport(kFullReport, report));
    EXPECT_EQ(report.time, 1700000000);
    EXPECT_EQ(report.signalNumber, 11);
    EXPECT_EQ(report.code, 1);
    EXPECT_EQ(report.address, 0x10u);
    EXPECT_TRUE(report.hasPc);
    EXPECT_EQ(report.pc, 0x55d0c0ffee00u);
    EXPECT_EQ(report.version, "0.1.0.0");
    EXPECT_EQ(report.exceptionType, "std::runtime_error");
    EXPECT_EQ(report.reason, "out of range");
    EXPECT_EQ(report.frames, (std::vector<uint64_t>{0x55d0c0ffee00u, 0x7f0000001234u}));
}

TEST(KelvraCrashCapturerTest, FormatsTheReportAsLinesOfText) {
    Report report;
    ASSERT_TRUE(KelvraCrashCapturer::parseCrashReport(kFullReport, report));
    EXPECT_EQ(KelvraCrashCapturer::formatCrashReport(report), "Crash report\n"
                                                              "Date: 2023-11-14 22:13:20 UTC\n"
                                                              "Application version: 0.1.0.0\n"
                                                              "Signal: 11 (SIGSEGV), code 1\n"
                                                              "Fault address: 0x0000000000000010\n"
                                                              "Instruction: 0x000055d0c0ffee00\n"
                                                              "Exception: std::runtime_error\n"
                                                              "Reason: out of range\n"
                                                              "Frames:\n"
                                                              "0   0x000055d0c0ffee00\n"
                                                              "1   0x00007f0000001234");
    Report bare;
    ASSERT_TRUE(KelvraCrashCapturer::parseCrashReport(kHead + "end\n", bare));
    EXPECT_EQ(KelvraCrashCapturer::formatCrashReport(bare), "Crash report\n"
                                                            "Date: 1970-01-01 00:00:05 UTC\n"
                                                            "Application version: unknown\n"
                                                            "Signal: 6 (SIGABRT), code 0\n"
                                                            "Fault address: 0x0000000000000000\n"
                                                            "Frames:");
}

TEST(KelvraCrashCapturerTest, APendingFileThatIsNoFileIsRefusedAndPurged) {
    testsupport::TempDir dir;
    KelvraCrashCapturer capturer(dir.Path());
    std::string data;
    std::string error;
    EXPECT_FALSE(capturer.hasPendingCrashReport());
    EXPECT_FALSE(capturer.loadPendingCrashReport(data, error));
    EXPECT_EQ(error, "no pending crash report");
    EXPECT_TRUE(capturer.purgePendingCrashReport());

    // A link to a readable file elsewhere is not followed, and the purge removes only the link.
    dir.Write("elsewhere", kFullReport);
    ASSERT_EQ(symlink((dir.Path() + "/elsewhere").c_str(), (dir.Path() + "/crash.pending").c_str()), 0);
    EXPECT_TRUE(capturer.hasPendingCrashReport());
    EXPECT_FALSE(capturer.loadPendingCrashReport(data, error));
    EXPECT_EQ(error, "a symbolic link");
    EXPECT_TRUE(capturer.purgePendingCrashReport());
    EXPECT_FALSE(capturer.hasPendingCrashReport());
    EXPECT_EQ(dir.Read("elsewhere"), kFullReport);

    dir.Write("crash.pending", std::string(KelvraCrashCapturer::kMaxReportBytes + 1, 'x'));
    EXPECT_FALSE(capturer.loadPendingCrashReport(data, error));
    EXPECT_TRUE(data.empty());
    dir.Write("crash.pending", kFullReport);
    ASSERT_TRUE(capturer.loadPendingCrashReport(data, error)) << error;
    EXPECT_EQ(data, kFullReport);
}

int WaitChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// A child that installs the crash dispatcher in dir, enables a capturer over dir/kelvra and
// crashes by trigger; the parent gets its wait status.
template <class Trigger> int CrashedChild(const std::string& dir, Trigger trigger) {
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        const std::string pending = dir + "/host.pending";
        const std::string report = dir + "/host.report";
        KelvraCrashCapturer capturer(dir + "/kelvra");
        std::string error;
        if (!host::InstallCrashSignals(pending.c_str(), report.c_str()) ||
            !capturer.enableCrashReporter(error) || !capturer.enableCrashReporter(error) ||
            !capturer.isCrashReporterEnabled()) {
            _exit(4);
        }
        trigger();
        _exit(5);
    }
    return WaitChild(pid);
}

// Thrown on a thread of its own, where nothing catches it (the test's own thread would hand it to
// the test framework).
void ThrowUncaught() {
    std::thread([] { throw std::out_of_range("index\t7 past the end"); }).join();
}

TEST(KelvraCrashCapturerTest, ACrashedChildLeavesOneOwnerOnlyReport) {
    struct CrashCase {
        const char* name;
        int signalNumber;
        void (*trigger)();
        const char* exceptionType;
        const char* reason;
    };
    const CrashCase cases[] = {
        {"raised SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }, "", ""},
        {"abort", SIGABRT, [] { abort(); }, "", ""},
        {"uncaught exception", SIGABRT, [] { ThrowUncaught(); }, "std::out_of_range", "index 7 past the end"},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const int status = CrashedChild(dir.Path(), c.trigger);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signalNumber);

        KelvraCrashCapturer capturer(dir.Path() + "/kelvra");
        ASSERT_TRUE(capturer.hasPendingCrashReport());
        struct stat st {};
        ASSERT_EQ(stat((dir.Path() + "/kelvra/crash.pending").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(stat((dir.Path() + "/kelvra/crash.partial").c_str(), &st), 0) << "renamed, not copied";

        std::string data;
        std::string error;
        ASSERT_TRUE(capturer.loadPendingCrashReport(data, error)) << error;
        Report report;
        ASSERT_TRUE(KelvraCrashCapturer::parseCrashReport(data, report)) << data;
        EXPECT_EQ(report.signalNumber, c.signalNumber);
        EXPECT_EQ(report.exceptionType, c.exceptionType);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_FALSE(report.frames.empty());
        EXPECT_GT(report.time, 1600000000);
        EXPECT_TRUE(capturer.purgePendingCrashReport());
        EXPECT_FALSE(capturer.hasPendingCrashReport());
    }
}

TEST(KelvraCrashCapturerTest, AChildThatEndsWellLeavesNothingPending) {
    testsupport::TempDir dir;
    const int status = CrashedChild(dir.Path(), [] {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_FALSE(KelvraCrashCapturer(dir.Path() + "/kelvra").hasPendingCrashReport());
}

} // namespace

} // namespace KelvraCrashCapturerTestCases
