#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "NPBase.h"

class NPAsyncTask;

/// One worker of the streaming pool: a thread that sleeps on its condition variable until the
/// main thread hands it a task, runs the task's OnTaskExec and marks it done. The thread starts with
/// the worker's first task, or earlier through Start: starting a thread costs its creator a good
/// fraction of a millisecond, which the game's start-up spends where it has time to spare.
class NPStreamingContext : public NPBase {
public:
    /// Makes the worker without its thread.
    NPStreamingContext();
    /// Stops and joins the worker; a task being executed is finished first.
    ~NPStreamingContext();
    NPStreamingContext(const NPStreamingContext&) = delete;
    NPStreamingContext& operator=(const NPStreamingContext&) = delete;

    /// Main thread: the worker's current task, null when it is free for another one.
    NPAsyncTask* GetCurrentTask() const { return mCurrentTask.load(); }
    /// Main thread: gives the worker a task and wakes it, starting its thread first when it has none
    /// yet. The worker must be free.
    void Assign(NPAsyncTask* task);
    /// Main thread: starts the worker thread unless it was started (or tried) already. False when
    /// nothing was tried.
    bool Start();
    /// Whether the worker thread was started (or tried).
    bool IsStarted() const { return mStarted; }
    /// False before the start and when the thread could not be started; such a context runs its
    /// tasks in Assign.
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
    bool mStarted;
    bool mHasThread;
    std::mutex mMutex;
    std::condition_variable mCondition;
    // Set by the main thread before the wake flag, cleared by the worker before it marks the
    // task done, so the main thread never sees a collected task still holding a worker.
    std::atomic<NPAsyncTask*> mCurrentTask;
};
