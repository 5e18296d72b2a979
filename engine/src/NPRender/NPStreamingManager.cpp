#include "NPStreamingManager.h"

#include <algorithm>

#include "NPAsyncTask.h"
#include "NPStreamingContext.h"

NPStreamingManager* NPStreamingManager::sInstance = nullptr;

void NPStreamingManager::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPStreamingManager();
    }
}

void NPStreamingManager::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NPStreamingManager::NPStreamingManager() {
    for (auto& context : mContexts) {
        context.reset(new NPStreamingContext());
    }
}

NPStreamingManager::~NPStreamingManager() {
    // Joins every worker: no task is executing after this.
    for (auto& context : mContexts) {
        context.reset();
    }
    // Tasks removed while a worker held them belong to the pool now; the rest still belong to
    // their creators, who give them back later (and are not notified here).
    for (NPAsyncTask* task : mRunning) {
        if (task->IsDeleteWhenCollected()) {
            delete task;
        }
    }
    mRunning.clear();
    mPending.clear();
}

void NPStreamingManager::CreateStreamingTask(NPAsyncTask* task) {
    if (task == nullptr) {
        return;
    }
    if (mRunning.size() >= kWorkerCount) {
        mPending.push_front(task);
    } else {
        DispacthOneRequest(task);
    }
}

bool NPStreamingManager::DispacthOneRequest(NPAsyncTask* task) {
    // Every busy worker's task is listed as running and fewer than three are listed, so one is
    // free; a worker is freed before its task is marked done.
    NPStreamingContext* idle = nullptr;
    for (auto& context : mContexts) {
        if (context->GetCurrentTask() == nullptr) {
            idle = context.get();
            break;
        }
    }
    if (idle == nullptr) {
        mPending.push_front(task);
        return false;
    }
    mRunning.push_back(task);
    task->OnTaskInit();
    idle->Assign(task);
    return true;
}

bool NPStreamingManager::StartNextWorker() {
    for (auto& context : mContexts) {
        if (context->Start()) {
            return true;
        }
    }
    return false;
}

void NPStreamingManager::UpdateStreamingTask() {
    // A completion may queue or remove tasks, so the list is searched afresh after each one and
    // the task leaves the list before its completion runs.
    for (;;) {
        auto done =
            std::find_if(mRunning.begin(), mRunning.end(), [](NPAsyncTask* t) { return t->IsDone(); });
        if (done == mRunning.end()) {
            break;
        }
        NPAsyncTask* task = *done;
        mRunning.erase(done);
        if (task->IsCancelled()) {
            task->OnTaskQuit();
        } else {
            task->OnTaskDone();
        }
        if (task->IsDeleteWhenCollected()) {
            delete task;
        }
    }
    while (mRunning.size() < kWorkerCount && !mPending.empty()) {
        NPAsyncTask* task = mPending.front();
        mPending.pop_front();
        if (!DispacthOneRequest(task)) {
            break;
        }
    }
}

void NPStreamingManager::RemoveStreamingTask(NPAsyncTask* task) {
    if (task == nullptr) {
        return;
    }
    auto running = std::find(mRunning.begin(), mRunning.end(), task);
    if (task->IsDone()) {
        if (running != mRunning.end()) {
            mRunning.erase(running);
            if (task->IsCancelled()) {
                task->OnTaskQuit();
            } else {
                task->OnTaskDone();
            }
        }
        delete task;
        return;
    }
    auto pending = std::find(mPending.begin(), mPending.end(), task);
    if (pending != mPending.end()) {
        mPending.erase(pending);
        task->OnTaskQuit();
        delete task;
        return;
    }
    if (running != mRunning.end()) {
        // A worker is executing it: deleting it now would pull it from under the worker.
        task->mCancelled = 1;
        task->mDeleteWhenCollected = 1;
        return;
    }
    delete task;
}
