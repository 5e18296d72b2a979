/*
 * Checks a queue of a given width with operations that block until the test lets them go.
 * Operations made by Gate record their start and then park, so the test can wait for enough starts
 * and read the queue's counts while the workers are held. It then opens the gate, waits for the
 * queue to drain and looks at what Gate recorded. The gate has to be opened before that wait, or
 * the held operations never end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <vector>

#include "AnaOperationQueue.h"

namespace AnaOperationQueueTestCases {

// Operations that note when they start and then wait at a gate until the test opens it, so the
// test can see how many run at once without sleeping.
class Gate {
public:
    // The returned operation keeps a pointer to this Gate, so the Gate must outlive the queue; the
    // tests declare it first for that reason.
    AnaOperationQueue::Operation op(int index) {
        return [this, index] {
            std::unique_lock<std::mutex> lock(mMutex);
            ++mRunning;
            mMostAtOnce = std::max(mMostAtOnce, mRunning);
            mStarted.push_back(index);
            mChanged.notify_all();
            // Waiting gives up mMutex, which lets other operations get in and be counted and lets
            // the test look at the counts. Once the gate is open the wait returns at once.
            mChanged.wait(lock, [this] { return mOpen; });
            --mRunning;
        };
    }
    void waitForStarted(size_t count) {
        std::unique_lock<std::mutex> lock(mMutex);
        // A start may come before this call or overshoot the count, so the test is on the number
        // recorded so far and not on a notification.
        mChanged.wait(lock, [this, count] { return mStarted.size() >= count; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }
    int mostAtOnce() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMostAtOnce;
    }
    std::vector<int> started() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStarted;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    // Stays true once set, so operations added later run straight through.
    bool mOpen = false;
    int mRunning = 0;
    int mMostAtOnce = 0;
    std::vector<int> mStarted;
};

// operations must be at least width, or the wait for width starts would never end.
struct WidthCase {
    uint32_t width;
    int operations;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.width << " wide, " << c.operations << " operations";
}

class AnaOperationQueueWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(AnaOperationQueueWidthTest, RunsAtMostItsWidthAtOnceInTheOrderAdded) {
    const WidthCase c = GetParam();
    Gate gate;
    AnaOperationQueue queue(c.width);
    for (int i = 0; i < c.operations; ++i) {
        queue.addOperation(gate.op(i));
    }
    // Workers start as operations are added, so their count is final here.
    EXPECT_EQ(queue.workerCount(), c.width);
    gate.waitForStarted(c.width);
    // Running and waiting operations both count: with 12 operations at width 5, five are held at
    // the gate, seven wait, and the count is 12.
    EXPECT_EQ(queue.operationCount(), static_cast<uint32_t>(c.operations));
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_EQ(gate.mostAtOnce(), static_cast<int>(c.width));
    const std::vector<int> started = gate.started();
    ASSERT_EQ(started.size(), static_cast<size_t>(c.operations));
    // With several workers, two operations taken in order can still reach the Gate's mutex in
    // either order, so the recorded order is checked for one worker only.
    if (c.width == 1) {
        EXPECT_TRUE(std::is_sorted(started.begin(), started.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, AnaOperationQueueWidthTest,
                         ::testing::Values(WidthCase{5, 12}, WidthCase{1, 6}, WidthCase{3, 3}));

TEST(AnaOperationQueueTest, CancellingDropsTheWaitingAndLetsTheRunningFinish) {
    Gate gate;
    AnaOperationQueue queue(1);
    queue.addOperation(AnaOperationQueue::Operation()); // ignored
    EXPECT_EQ(queue.operationCount(), 0u);
    for (int i = 0; i < 4; ++i) {
        queue.addOperation(gate.op(i));
    }
    gate.waitForStarted(1);
    queue.cancelAllOperations();
    // Operation 0 is held at the gate and 1 to 3 were still waiting, so one is left.
    EXPECT_EQ(queue.operationCount(), 1u);
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.started(), std::vector<int>{0});
    // The queue goes on taking work after a cancel.
    queue.addOperation(gate.op(9));
    // The gate is still open, so operation 9 needs no second open().
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(gate.started(), (std::vector<int>{0, 9}));
}

} // namespace AnaOperationQueueTestCases
