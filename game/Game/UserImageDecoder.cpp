/*
 * Submit queues tasks under mMutex, and Run takes them in order on the worker thread. Each
 * AwaitedWorkBegan is matched by one AwaitedWorkEnded, from Run after decoding or from the
 * destructor for dropped tasks.
 */
#include "UserImageDecoder.h"

#include <utility>

#include "HostAwaitedWork.h"
#include "NPPixelBuffer.h"
#include "UserImageTask.h"

namespace HalvornGame {

UserImageDecoder::UserImageDecoder(Decode decode) : mDecode(std::move(decode)) {}

UserImageDecoder::~UserImageDecoder() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        mStop = true;
        // Dropped pictures are awaited no more.
        for (size_t i = 0; i < mQueue.size(); ++i) {
            host::AwaitedWorkEnded();
        }
        mQueue.clear();
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        mThread.join();
    }
}

void UserImageDecoder::Submit(UserImageTask* task) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(task);
        host::AwaitedWorkBegan();
        if (!mThread.joinable()) {
            mThread = std::thread(&UserImageDecoder::Run, this);
        }
    }
    mWake.notify_one();
}

void UserImageDecoder::WaitIdle() {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mQueue.empty() && !mBusy; });
}

void UserImageDecoder::Run() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
        if (mStop) {
            break;
        }
        UserImageTask* task = mQueue.front();
        mQueue.pop_front();
        // Covers the task that has left the queue, so WaitIdle does not return during its
        // decoding.
        mBusy = true;
        // Decoding runs unlocked, so Submit need not wait for it.
        lock.unlock();
        task->pixels = mDecode(task->decodePath, task->size);
        // Stored after pixels with release order: a reader that acquires true also sees the
        // pixels.
        task->decoded.store(true, std::memory_order_release);
        host::AwaitedWorkEnded();
        lock.lock();
        mBusy = false;
        if (mQueue.empty()) {
            mIdle.notify_all();
        }
    }
    mBusy = false;
    mIdle.notify_all();
}

} // namespace HalvornGame
