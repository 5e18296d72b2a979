#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "NPObjectRef.h"

class NPAsyncTask;
class NPStreamingContext;

/// The streaming pool: three worker threads running at most three background tasks at once (each
/// started with its first task or by StartNextWorker). The
/// waiting task queued last runs first, so what was asked for most recently (usually what is on
/// screen now) arrives first. Completions run on the main thread in UpdateStreamingTask, so the
/// code that consumes a result takes no locks. Every operation is for the main thread only.
class NPStreamingManager : public NPObjectRef {
public:
    static constexpr uint32_t kWorkerCount = 3;

    static NPStreamingManager* sInstance;

    /// Creates the instance when there is none.
    static void Init();
    /// Stops and joins the workers and deletes the instance. Tasks still listed are not
    /// notified; their creators still own them (see RemoveStreamingTask).
    static void ShutDown();

    NPStreamingManager();
    ~NPStreamingManager() override;
    NPStreamingManager(const NPStreamingManager&) = delete;
    NPStreamingManager& operator=(const NPStreamingManager&) = delete;

    /// Queues a task: dispatched at once while fewer than three run, else put in front of the
    /// waiting tasks. The creator keeps owning it.
    void CreateStreamingTask(NPAsyncTask* task);
    /// Hands the task to the first free worker after its OnTaskInit. Only while fewer than three
    /// tasks run; should no worker be free, the task goes back in front of the waiting ones and
    /// the answer is false.
    bool DispacthOneRequest(NPAsyncTask* task);
    /// Starts the thread of the next worker that has none yet; false when every one was started.
    /// The start-up starts them one at a time where it has time to spare.
    bool StartNextWorker();
    /// Once a frame: completes every finished task (OnTaskDone, or OnTaskQuit when it was
    /// removed meanwhile) in dispatch order, then starts waiting tasks on the free workers.
    void UpdateStreamingTask();
    /// Takes a task back and ends its ownership by the creator: a finished one is completed now
    /// and deleted, a waiting one gets OnTaskQuit and is deleted, one a worker still holds is
    /// deleted when collected (after OnTaskQuit). Null is ignored; a task this pool does not
    /// hold (never queued, or queued with a pool since shut down) is deleted at once.
    void RemoveStreamingTask(NPAsyncTask* task);

    /// Tasks handed to a worker and not collected yet, in dispatch order.
    const std::list<NPAsyncTask*>& GetRunning() const { return mRunning; }
    /// Waiting tasks, the next to run first.
    const std::list<NPAsyncTask*>& GetPending() const { return mPending; }

private:
    std::unique_ptr<NPStreamingContext> mContexts[kWorkerCount];
    std::list<NPAsyncTask*> mRunning; // not owned
    std::list<NPAsyncTask*> mPending; // not owned
};
