#include "AnaOperationQueue.h"

#include <algorithm>

#include "HostAwaitedWork.h"
#include "HostCrashSignals.h"

#include <memory>

AnaOperationQueue::AnaOperationQueue(uint32_t maxConcurrent)
    : mMaxConcurrent(std::max<uint32_t>(maxConcurrent, 1)) {}

AnaOperationQueue::~AnaOperationQueue() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
        mWaiting.clear();
    }
    mWorkReady.notify_all();
    for (std::thread& worker : mWorkers) {
        worker.join();
    }
}

void AnaOperationQueue::addOperation(Operation op) {
    if (!op) {
        return;
    }
    // Awaited from when it is queued until it has run or been dropped: the game's loop keeps near
    // real time meanwhile (see HostAwaitedWork.h).
    auto awaited = std::make_shared<host::AwaitedWork>();
    std::lock_guard<std::mutex> lock(mMutex);
    mWaiting.push_back([op = std::move(op), awaited] { op(); });
    // A worker waiting for work takes it; otherwise one more is started while the width allows.
    if (mIdleWorkers >= mWaiting.size()) {
        mWorkReady.notify_one();
    } else if (mWorkers.size() < mMaxConcurrent) {
        mWorkers.emplace_back([this] { work(); });
    } else {
        mWorkReady.notify_one();
    }
}

uint32_t AnaOperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<uint32_t>(mWaiting.size()) + mRunning;
}

uint32_t AnaOperationQueue::workerCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<uint32_t>(mWorkers.size());
}

void AnaOperationQueue::cancelAllOperations() {
    std::lock_guard<std::mutex> lock(mMutex);
    mWaiting.clear();
    if (mRunning == 0) {
        mIdle.notify_all();
    }
}

void AnaOperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mWaiting.empty() && mRunning == 0; });
}

void AnaOperationQueue::work() {
    host::ThreadCrashStack crashStack;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        ++mIdleWorkers;
        mWorkReady.wait(lock, [this] { return mStopping || !mWaiting.empty(); });
        --mIdleWorkers;
        if (mStopping) {
            return;
        }
        Operation op = std::move(mWaiting.front());
        mWaiting.pop_front();
        ++mRunning;
        lock.unlock();
        op();
        // The operation's captures go before the queue counts it finished.
        op = nullptr;
        lock.lock();
        --mRunning;
        if (mWaiting.empty() && mRunning == 0) {
            mIdle.notify_all();
        }
    }
}
