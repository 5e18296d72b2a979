#include "NPStartHelper.h"

#include <cstdlib>
#include <utility>

#include <pthread.h>

NPStartHelper& NPStartHelper::Instance() {
    // Never destroyed: a post or a job's check during the exit still finds it, whatever the order
    // of the statics' destructors.
    static NPStartHelper* const instance = new NPStartHelper();
    return *instance;
}

bool NPStartHelper::Post(Job job) {
    NPStartHelper& helper = Instance();
    std::lock_guard<std::mutex> lock(helper.mMutex);
    if (helper.mStopping) {
        return false;
    }
    if (!helper.mThread.joinable()) {
        helper.mThread = std::thread([&helper] { helper.Run(); });
        std::atexit(&NPStartHelper::StopAtExit);
    }
    helper.mJobs.push_back(std::move(job));
    helper.mPosted.notify_one();
    return true;
}

bool NPStartHelper::Stopping() {
    return Instance().mStopping;
}

void NPStartHelper::StopAtExit() {
    NPStartHelper& helper = Instance();
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(helper.mMutex);
        helper.mStopping = true;
        dropped.swap(helper.mJobs);
        helper.mPosted.notify_one();
    }
    // A job may hold the last reference to what its owner left behind; it goes before the join,
    // away from the helper's lock.
    dropped.clear();
    if (helper.mThread.get_id() == std::this_thread::get_id()) {
        // A job called exit: the thread cannot join itself, and ends with the process.
        helper.mThread.detach();
    } else if (helper.mThread.joinable()) {
        helper.mThread.join();
    }
}

void NPStartHelper::Run() {
    pthread_setname_np(pthread_self(), "StartHelper");
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mPosted.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mStopping) {
            return;
        }
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        lock.unlock();
        job();
        // Its captures may hold the last reference to a queue's kept things: freed away from the lock.
        job = nullptr;
        lock.lock();
    }
}
