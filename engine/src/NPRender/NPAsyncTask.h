#pragma once

#include <atomic>
#include <cstdint>

#include "NPBase.h"

class NPStreamingManager;
class NPStreamingContext;

/// A unit of background work for the streaming pool. OnTaskExec runs on a worker thread; every
/// other operation, including the completion, runs on the main thread. The creator owns the task
/// and gives it back with NPStreamingManager::RemoveStreamingTask, which deletes it.
class NPAsyncTask : public NPBase {
public:
    NPAsyncTask();
    virtual ~NPAsyncTask();
    NPAsyncTask(const NPAsyncTask&) = delete;
    NPAsyncTask& operator=(const NPAsyncTask&) = delete;

    /// Main thread, when a worker is given the task: clears the done and cancelled flags.
    virtual void OnTaskInit();
    /// Main thread, when a finished task is collected.
    virtual void OnTaskDone() {}
    /// Main thread, when a task removed before it finished is collected or dropped.
    virtual void OnTaskQuit() {}
    /// Worker thread: the heavy part. It must write only into the task itself.
    virtual void OnTaskExec() {}

    /// Set by the worker once OnTaskExec has returned (acquire: its results are visible).
    bool IsDone() const { return mDone.load(std::memory_order_acquire) != 0; }
    bool IsCancelled() const { return mCancelled != 0; }
    bool IsDeleteWhenCollected() const { return mDeleteWhenCollected != 0; }

private:
    friend class NPStreamingManager;
    friend class NPStreamingContext;

    // Written by the worker after everything OnTaskExec produced, read by the main thread.
    std::atomic<uint8_t> mDone;
    // The two below are written and read by the main thread only.
    uint8_t mCancelled;
    uint8_t mDeleteWhenCollected;
};
