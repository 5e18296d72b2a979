#include "HostStartStages.h"
#include "HostLog.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace HostStartStagesTestCases {

namespace {

std::vector<std::string> gLines;

void Collect(const char* line) {
    gLines.emplace_back(line);
}

class StartStages : public ::testing::Test {
protected:
    StartStages() {
        gLines.clear();
        mSinkBefore = host::SetLogLineSink(&Collect);
    }
    ~StartStages() override {
        // The engine's log is the sink of the host layer's lines: later tests capture through it.
        host::SetLogLineSink(mSinkBefore);
        unsetenv("HALVORN_START_STAGES");
    }

    host::LogLineSink mSinkBefore = nullptr;
};

TEST_F(StartStages, SilentUnlessAskedFor) {
    for (const char* value : {"", "0", "yes"}) {
        setenv("HALVORN_START_STAGES", value, 1);
        host::MarkStartStage("quiet");
    }
    unsetenv("HALVORN_START_STAGES");
    host::MarkStartStage("quiet");
    EXPECT_TRUE(gLines.empty());
}

// Each mark names its stage and gives its time, its faults and the totals since the process began.
// The process's first mark times its stage from the process's start: the case runs in a process of
// its own, started afresh (the "threadsafe" style runs the test binary again for the one case), as
// a case before it in this one may have marked a stage already.
TEST_F(StartStages, EachMarkLogsItsStage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("HALVORN_START_STAGES", "1", 1);
            host::MarkStartStage("first");
            // A stage that touches fresh memory: its faults are counted.
            std::vector<char> touched(1 << 20);
            for (size_t i = 0; i < touched.size(); i += 4096) {
                touched[i] = 1;
            }
            host::MarkStartStage("second");
            const std::regex line(
                R"(Start stage (\w+): ([\d.]+) ms \(at ([\d.]+) ms\), (\d+) faults \(main thread (\d+), )"
                R"(in all (\d+)\), main thread cpu ([\d.]+) ms)");
            std::smatch first;
            std::smatch second;
            bool ok = gLines.size() == 2 && std::regex_search(gLines[0], first, line) &&
                      std::regex_search(gLines[1], second, line);
            ok = ok && first[1] == "first" && second[1] == "second";
            // The first stage began with the process, so its time is where it ends.
            ok = ok && first[2] == first[3];
            ok = ok && std::stod(second[3]) >= std::stod(first[3]);
            ok = ok && std::stol(second[6]) == std::stol(first[6]) + std::stol(second[4]);
            ok = ok && std::stol(second[4]) >= 1;
            for (const std::string& text : gLines) {
                std::fprintf(stderr, "%s\n", text.c_str());
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// A stage in which another thread holds the only processor the main thread may use reports the
// main thread's wait for it.
TEST_F(StartStages, AStageSharingItsProcessorReportsTheWait) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &saved)) {
        ++cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    setenv("HALVORN_START_STAGES", "1", 1);
    host::MarkStartStage("before");
    // Both threads run on the one processor until each has had 40 ms of it.
    std::atomic<bool> stop{false};
    std::thread rival([&stop] {
        const double from = ThreadCpuMs();
        while (!stop && ThreadCpuMs() - from < 40.0) {
        }
    });
    const double from = ThreadCpuMs();
    while (ThreadCpuMs() - from < 40.0) {
    }
    stop = true;
    rival.join();
    host::MarkStartStage("shared");
    sched_setaffinity(0, sizeof saved, &saved);
    ASSERT_EQ(gLines.size(), 2u);
    const std::regex wait(R"(Start stage (\w+): .* waiting for a processor ([\d.]+) ms$)");
    std::smatch shared;
    ASSERT_TRUE(std::regex_search(gLines[1], shared, wait)) << gLines[1];
    EXPECT_EQ(shared[1], "shared");
    EXPECT_GT(std::stod(shared[2]), 0.0) << gLines[1];
}

} // namespace

} // namespace HostStartStagesTestCases
