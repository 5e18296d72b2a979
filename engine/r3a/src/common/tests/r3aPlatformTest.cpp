/*
 * Exercises the logging, clock, device and thread functions on the running Linux system. The
 * device tests share overrides that persist between calls, so they clear them before they start
 * and again at the end. The stack overflow test kills its process, so it runs in a forked child,
 * and the parent judges the outcome from the wait status and the files left in a directory both
 * know.
 */
#include "m3ethread.h"
#include "r3aDeviceCap.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include "HostCrashSignals.h"
#include "HostDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace r3aPlatformTestCases {

namespace {

// 600 characters must come out as one line of 511, not continue on a second. The newline ending
// the third message must not add an empty line, hence exactly 3 lines.
TEST(Log, CutsAt511CharactersAndWritesOneLine) {
    testsupport::LogCapture log;
    std::string long600(600, 'm');
    r3aLog("%s", long600.c_str());
    r3aDebug("%d-%s", 7, "x");
    r3aLog("trailing newline\n");
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(511, 'm'));
    EXPECT_EQ(lines[1], "7-x");
    EXPECT_EQ(lines[2], "trailing newline");
}

// The reading must lie between two gettimeofday calls, each cut down to whole milliseconds: 1 s
// and 999999 us give 1999. The bounds are inclusive because all three readings can fall in the
// same millisecond. A virtual clock would have no relation to these bounds, so the test stops at
// once if one is active.
TEST(Timer, SystemClockIsTheTimeOfDayInMilliseconds) {
    ASSERT_FALSE(r3a::TimerIsVirtual());
    timeval before{};
    gettimeofday(&before, nullptr);
    int64_t now = r3aTimerGetUST();
    timeval after{};
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, static_cast<int64_t>(before.tv_sec) * 1000 + before.tv_usec / 1000);
    EXPECT_LE(now, static_cast<int64_t>(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

TEST(DeviceTier, IsTwoUnlessTheFactsRateTheDeviceLower) {
    host::ClearDeviceOverrides();
    EXPECT_EQ(r3aGetDeviceCap(), 2);
    for (int32_t tier : {0, 1, 2}) {
        // From the second round on this returns the facts overridden in the round before; that
        // does no harm, as only the tier is changed.
        host::DeviceFacts facts = host::GetDeviceFacts();
        facts.capabilityTier = tier;
        host::SetDeviceFactsOverride(facts);
        EXPECT_EQ(r3aGetDeviceCap(), tier);
    }
    host::DeviceFacts facts = host::GetDeviceFacts();
    facts.capabilityTier = 7; // out of range: treated as an ordinary device
    host::SetDeviceFactsOverride(facts);
    EXPECT_EQ(r3aGetDeviceCap(), 2);
    // Without this the tier of 7 would still be in force for later tests in the same process.
    host::ClearDeviceOverrides();
}

TEST(DeviceFacts, ComeFromTheSystemUnlessOverridden) {
    host::ClearDeviceOverrides();
    // Kept to prove at the end that clearing brings the system's own model back.
    host::DeviceFacts real = host::GetDeviceFacts();
    EXPECT_FALSE(real.model.empty());
    EXPECT_EQ(real.systemName, "Linux");
    EXPECT_FALSE(real.systemVersion.empty());
    EXPECT_GT(real.memoryBytes, 0u);
    EXPECT_GE(real.processors, 1u);
    EXPECT_EQ(r3aGetDeviceCap(), 2);

    host::DeviceFacts fake;
    fake.model = "test-board";
    fake.systemVersion = "9.9";
    fake.memoryBytes = 256u << 20;
    fake.processors = 1;
    host::SetDeviceFactsOverride(fake);
    EXPECT_EQ(host::GetDeviceFacts().systemVersion, "9.9");
    EXPECT_EQ(host::GetDeviceFacts().model, "test-board");
    host::SetDeviceModelOverride("other-board"); // the model override wins over the facts
    EXPECT_EQ(host::GetDeviceFacts().model, "other-board");
    host::ClearDeviceOverrides();
    EXPECT_EQ(host::GetDeviceFacts().model, real.model);
}

TEST(Thread, StartsTheRoutineWithItsArgument) {
    int value = 0;
    pthread_t thread{};
    ASSERT_EQ(m3ethread_create(
                  &thread, nullptr,
                  [](void* arg) -> void* {
                      *static_cast<int*>(arg) = 42;
                      return arg;
                  },
                  &value),
              0);
    // The join comes before value is read: it makes the thread's write visible here and keeps
    // value alive for as long as the thread uses it.
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_EQ(result, &value);
    EXPECT_EQ(value, 42);
}

// Never returns on a real stack: each call keeps a kilobyte live until the stack runs out.
__attribute__((noinline)) uint32_t Descend(volatile char* above, uint32_t depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    frame[1023] = above != nullptr ? above[0] : 0;
    // Gives the recursion a formal end; at a kilobyte per call it would take about 4 TiB of stack
    // to get here.
    if (depth == UINT32_MAX) {
        return 0;
    }
    // The addition after the call keeps this from being a tail call, which could be turned into a
    // loop that never uses up the stack.
    return Descend(frame, depth + 1) + static_cast<uint32_t>(frame[1023]);
}

// A worker whose stack overflows still leaves exactly one report: the handler runs on the
// worker's own alternate stack (the overflowed stack has no room for it).
TEST(Thread, StackOverflowOnAWorkerLeavesOneReport) {
    // Created before the fork, so parent and child use the same path.
    testsupport::TempDir dir;
    pid_t pid = fork();
    if (pid == 0) {
        std::string pending = dir.Path() + "/crash.pending";
        std::string report = dir.Path() + "/crash.report";
        if (!host::InstallCrashSignals(pending.c_str(), report.c_str())) {
            // _exit skips destructors and exit handlers, which belong to the parent's copy of the
            // test. The codes 3, 4 and 5 tell which step ended the child without a signal.
            _exit(3);
        }
        pthread_t worker{};
        if (m3ethread_create(
                &worker, nullptr,
                [](void*) -> void* {
                    return reinterpret_cast<void*>(static_cast<uintptr_t>(Descend(nullptr, 0)));
                },
                nullptr) != 0) {
            _exit(4);
        }
        // Holds the main thread until the worker crashes; otherwise the child could reach _exit(5)
        // first.
        pthread_join(worker, nullptr);
        _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // The handler must still let the process die of the original signal after writing the report.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // The report was completed: the pending file became the report.
    EXPECT_NE(access((dir.Path() + "/crash.pending").c_str(), F_OK), 0);
    std::string report = dir.Read("crash.report");
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(report.rfind("Kind: signal\nSignal: 11\nName: SIGSEGV\n", 0), 0u) << report;
    // The search starts at 1 to pass over the header at position 0; another match would mean a
    // second report.
    EXPECT_EQ(report.find("Kind: ", 1), std::string::npos) << report;
}

} // namespace

} // namespace r3aPlatformTestCases
