/*
 * Sets up a task's flags; OnTaskInit leaves mDeleteWhenCollected as it is.
 */
#include "NPAsyncTask.h"

NPAsyncTask::NPAsyncTask() : mDone(0), mCancelled(0), mDeleteWhenCollected(0) {}

NPAsyncTask::~NPAsyncTask() = default;

void NPAsyncTask::OnTaskInit() {
    mDone.store(0, std::memory_order_relaxed);
    mCancelled = 0;
}
