#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "NPBase.h"

class NPAsyncTask;

/// One worker of the streaming pool: a thread that sleeps on its condition variable until the
/// main thread hands it a task, runs the task's OnTaskExec and marks it done.
class NPStreamingContext : public NPBase {
public:
    /// Starts the worker thread.
    NPStreamingContext();
    /// Stops and joins the worker; a task being executed is finished first.
    ~NPStreamingContext();
    NPStreamingContext(const NPStreamingContext&) = delete;
    NPStreamingContext& operator=(const NPStreamingContext&) = delete;

    /// Main thread: the worker's current task, null when it is free for another one.
    NPAsyncTask* GetCurrentTask() const { return mCurrentTask.load(); }
    /// Main thread: gives the worker a task and wakes it. The worker must be free.
    void Assign(NPAsyncTask* task);
    /// False when the thread could not be started; such a context runs its task in Assign.
    bool HasThread() const { return mHasThread; }

private:
    static void* WorkThread(void* context);
    /// Worker thread: sleeps until the wake flag is set, then clears it.
    void WaitForTask();
    void Wake();

    // Guarded by mMutex.
    uint8_t mWake;
    std::atomic<uint8_t> mQuit;
    pthread_t mThread;
    bool mHasThread;
    std::mutex mMutex;
    std::condition_variable mCondition;
    // Set by the main thread before the wake flag, cleared by the worker before it marks the
    // task done, so the main thread never sees a collected task still holding a worker.
    std::atomic<NPAsyncTask*> mCurrentTask;
};
