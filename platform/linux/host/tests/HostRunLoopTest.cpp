/*
 * Drives the run loop on a clock set by hand, so no test waits for real time. Tests queue tasks,
 * move gNow and call RunDueTasks; each task that runs adds a label to mRan, whose order or length
 * is then compared. Clock and queue lie outside the fixture, so it installs the clock before a
 * test and clears both afterwards.
 */
#include "HostRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace HostRunLoopTestCases {

namespace {

double gNow = 100.0;

double TestClock() {
    return gNow;
}

class RunLoop : public ::testing::Test {
protected:
    RunLoop() {
        gNow = 100.0;
        host::SetRunLoopClock(&TestClock);
    }
    ~RunLoop() override {
        // Tasks still queued hold a pointer to this fixture, so they must be dropped before it is
        // gone.
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
    }

    std::vector<std::string> mRan;
};

TEST_F(RunLoop, RunsDelayedTasksOnItsClockInTheOrderTheyBecomeDue) {
    host::PerformAfterDelay(5.0, [this] { mRan.push_back("5s"); });
    host::PerformAfterDelay(1.0, [this] { mRan.push_back("1s"); });
    // A negative delay is due at once, but still runs after the main thread task that was queued
    // later.
    host::PerformAfterDelay(-3.0, [this] { mRan.push_back("negative"); });
    host::PerformOnMainThread([this] { mRan.push_back("main"); });
    host::RunDueTasks();
    EXPECT_EQ(mRan, (std::vector<std::string>{"main", "negative"}));

    // The deadlines are 101 and 105, so just short of 105 only the first has passed: two labels
    // become three.
    gNow = 104.999;
    host::RunDueTasks();
    EXPECT_EQ(mRan.size(), 3u);
    // Both due by now: the earlier deadline first, whatever the order they were added in.
    host::PerformAfterDelay(0.5, [this] { mRan.push_back("0.5s"); });
    gNow = 106.0;
    host::RunDueTasks();
    EXPECT_EQ(mRan, (std::vector<std::string>{"main", "negative", "1s", "5s", "0.5s"}));
}

TEST_F(RunLoop, TasksAddedWhileRunningWaitForTheNextStep) {
    host::PerformOnMainThread([this] {
        mRan.push_back("outer");
        // Queued from inside a running task: had RunDueTasks drained the queue until empty, a task
        // that queues itself again would keep it from returning.
        host::PerformOnMainThread([this] { mRan.push_back("inner"); });
        host::PerformAfterDelay(0.0, [this] { mRan.push_back("inner delayed"); });
    });
    host::RunDueTasks();
    EXPECT_EQ(mRan, (std::vector<std::string>{"outer"}));
    host::RunDueTasks();
    EXPECT_EQ(mRan, (std::vector<std::string>{"outer", "inner", "inner delayed"}));
}

TEST_F(RunLoop, OtherThreadsHandWorkToTheMainThreadAndClearDropsIt) {
    // The threads only queue; mRan itself has no lock and is changed only when RunDueTasks runs
    // the tasks here, after the joins. 4 threads with 100 tasks each give 400, so a lost one would
    // show.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([this] {
            for (int n = 0; n < 100; ++n) {
                host::PerformOnMainThread([this] { mRan.push_back("x"); });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    host::RunDueTasks();
    EXPECT_EQ(mRan.size(), 400u);

    host::PerformOnMainThread([this] { mRan.push_back("dropped"); });
    host::PerformAfterDelay(1.0, [this] { mRan.push_back("dropped"); });
    host::ClearRunLoop();
    // Well past the delayed task's deadline of 101, so only the clearing can explain that it does
    // not run.
    gNow = 200.0;
    host::RunDueTasks();
    EXPECT_EQ(mRan.size(), 400u);
}

} // namespace

} // namespace HostRunLoopTestCases
