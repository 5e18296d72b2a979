#include "NPStreamingContext.h"

#include "NPAsyncTask.h"
#include "m3ethread.h"
#include "r3aLog.h"

NPStreamingContext::NPStreamingContext()
    : mWake(0), mQuit(0), mThread(), mStarted(false), mHasThread(false), mCurrentTask(nullptr) {}

bool NPStreamingContext::Start() {
    if (mStarted) {
        return false;
    }
    mStarted = true;
    mHasThread = m3ethread_create(&mThread, nullptr, &NPStreamingContext::WorkThread, this) == 0;
    if (!mHasThread) {
        r3aLog("NPStreamingContext: cannot start a worker thread; its tasks run on the main thread");
    }
    return true;
}

NPStreamingContext::~NPStreamingContext() {
    if (!mHasThread) {
        return;
    }
    mQuit.store(1);
    Wake();
    pthread_join(mThread, nullptr);
}

void NPStreamingContext::Assign(NPAsyncTask* task) {
    Start();
    mCurrentTask.store(task);
    if (!mHasThread) {
        task->OnTaskExec();
        mCurrentTask.store(nullptr);
        task->mDone.store(1, std::memory_order_release);
        return;
    }
    Wake();
}

void NPStreamingContext::Wake() {
    std::lock_guard<std::mutex> lock(mMutex);
    mWake = 1;
    mCondition.notify_one();
}

void NPStreamingContext::WaitForTask() {
    std::unique_lock<std::mutex> lock(mMutex);
    mCondition.wait(lock, [this] { return mWake != 0; });
    mWake = 0;
}

void* NPStreamingContext::WorkThread(void* argument) {
    auto* self = static_cast<NPStreamingContext*>(argument);
    while (self->mQuit.load() == 0) {
        self->WaitForTask();
        NPAsyncTask* task = self->mCurrentTask.load();
        if (task == nullptr) {
            continue;
        }
        task->OnTaskExec();
        // Free the worker before the task counts as done: once done, the main thread may collect
        // the task and hand this worker the next one at once. After the done flag the task
        // belongs to the main thread and is not touched here again.
        self->mCurrentTask.store(nullptr);
        task->mDone.store(1, std::memory_order_release);
    }
    return nullptr;
}
