#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// The process's one helper thread for the work the start does ahead of its use: a thread costs
/// its creator a few tenths of a millisecond on the target machines, so the start's queues share
/// this one instead of each creating its own. Jobs run one after another, in posting order.
class NPStartHelper {
public:
    using Job = std::function<void()>;

    /// Runs job on the helper (named "StartHelper", created at the first post) after every job
    /// posted before it. False, with the job dropped, once the process has begun to exit.
    static bool Post(Job job);

    /// Whether the process has begun to exit: a job working through a list stops between its
    /// steps, so that the exit waits for one step at most.
    static bool Stopping();

private:
    NPStartHelper() = default;

    static NPStartHelper& Instance();
    // Stops the helper after its current job and joins it; registered with atexit at the first
    // post, so it runs before the destructors of the statics made before that post.
    static void StopAtExit();
    void Run();

    std::mutex mMutex;
    std::condition_variable mPosted;
    std::deque<Job> mJobs;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};
