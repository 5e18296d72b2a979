/*
 * Checks the shared operation center: the widths of its two queues, the count of refreshes,
 * cancelling, and waiting for both queues. The center outlives each test and operations capture
 * locals by reference, so a test must drain what it queued before it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AnalyticsOperationCenter.h"

namespace AnalyticsOperationCenterTestCases {

TEST(AnalyticsOperationCenterTest, GeneralWorkIsFiveWideAndTheRefreshOneWide) {
    AnalyticsOperationCenter& center = AnalyticsOperationCenter::sharedInstance();
    EXPECT_EQ(&center, &AnalyticsOperationCenter::sharedInstance());
    EXPECT_EQ(center.opQueue().maxConcurrentOperationCount(), 5u);
    EXPECT_EQ(center.netInfoRefreshQueue().maxConcurrentOperationCount(), 1u);
}

TEST(AnalyticsOperationCenterTest, TheRefreshCountSeesWaitingAndRunningRefreshes) {
    AnalyticsOperationCenter& center = AnalyticsOperationCenter::sharedInstance();
    // Refreshes left over from earlier work would be counted below, so the queue is emptied first.
    center.netInfoRefreshQueue().waitUntilAllOperationsAreFinished();
    // An empty function must not be queued: the count stays 0.
    center.addRefreshNetinfoThreadOperation(AnalyticsOperationCenter::Operation());
    center.addOperation(AnalyticsOperationCenter::Operation());
    EXPECT_EQ(center.getRefreshNetinfoOperationCount(), 0u);

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool open = false;
    int ran = 0;
    auto refresh = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        started = true;
        ++ran;
        changed.notify_all();
        // Waiting frees the mutex but keeps the operation running, which holds the queue's only
        // slot and leaves the second refresh waiting.
        changed.wait(lock, [&] { return open; });
    };
    center.addRefreshNetinfoThreadOperation(refresh);
    center.addRefreshNetinfoThreadOperation(refresh);
    {
        // Without this wait cancelAll could come before the first refresh runs, and the counts of
        // 2, then 1, would not be certain.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    EXPECT_EQ(center.getRefreshNetinfoOperationCount(), 2u);
    // Cancelling drops the waiting refresh but not the running one, so the count goes from 2 to 1
    // and ran ends at 1.
    EXPECT_TRUE(center.cancelAll());
    EXPECT_EQ(center.getRefreshNetinfoOperationCount(), 1u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    center.netInfoRefreshQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(center.getRefreshNetinfoOperationCount(), 0u);
    EXPECT_EQ(ran, 1);
}

// A refresh asked for by general work is waited for too.
TEST(AnalyticsOperationCenterTest, WaitingForBothQueuesTakesARefreshQueuedByGeneralWork) {
    AnalyticsOperationCenter& center = AnalyticsOperationCenter::sharedInstance();
    std::atomic<bool> refreshed{false};
    center.addOperation([&] {
        // The delay lets the wait below begin while the refresh queue is still empty.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        center.addRefreshNetinfoThreadOperation([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            refreshed = true;
        });
    });
    center.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(refreshed);
}

} // namespace AnalyticsOperationCenterTestCases
