#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Runs operations in the order they were added on worker threads of its own, at most
/// maxConcurrent of them at once. Workers are started as work needs them and live as long as the
/// queue.
class AnaOperationQueue {
public:
    using Operation = std::function<void()>;

    explicit AnaOperationQueue(uint32_t maxConcurrent);
    /// Waits for the running operations; those not started are dropped.
    ~AnaOperationQueue();
    AnaOperationQueue(const AnaOperationQueue&) = delete;
    AnaOperationQueue& operator=(const AnaOperationQueue&) = delete;

    /// Queues op; an empty one is ignored.
    void addOperation(Operation op);
    /// Operations waiting or running.
    uint32_t operationCount() const;
    /// Drops every operation not yet started; running ones finish.
    void cancelAllOperations();
    /// Waits until no operation waits or runs (not from an operation of this queue).
    void waitUntilAllOperationsAreFinished();
    uint32_t maxConcurrentOperationCount() const { return mMaxConcurrent; }
    /// Worker threads started so far; never more than the width.
    uint32_t workerCount() const;

private:
    void work();

    const uint32_t mMaxConcurrent;
    mutable std::mutex mMutex;
    std::condition_variable mWorkReady;
    std::condition_variable mIdle;
    std::deque<Operation> mWaiting;
    uint32_t mRunning = 0;
    uint32_t mIdleWorkers = 0;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};
