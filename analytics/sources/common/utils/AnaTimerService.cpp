#include "AnaTimerService.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "HostCrashSignals.h"
#include "r3aLog.h"
#include "r3aTimer.h"

namespace {

// The virtual clock moves without telling anyone, so while it is in use the thread looks at it
// this often (real time) when a timer waits.
constexpr int64_t kVirtualClockPollMs = 5;
// The real time of day may be set back or forward; a long wait is cut so the thread notices.
constexpr int64_t kLongestRealWaitMs = 1000;

} // namespace

AnaTimerService& AnaTimerService::sharedInstance() {
    // Never destroyed: a timer may still be armed while the process ends.
    static AnaTimerService* instance = new AnaTimerService();
    return *instance;
}

AnaTimerService::AnaTimerService() = default;

AnaTimerService::~AnaTimerService() {
    shutdown();
}

AnaTimerService::TimerId AnaTimerService::scheduleTimer(int64_t intervalMs, bool repeats, Task task) {
    if (!task) {
        return 0;
    }
    Timer timer;
    timer.intervalMs = repeats ? std::max<int64_t>(intervalMs, 1) : intervalMs;
    timer.repeats = repeats;
    timer.task = std::move(task);
    std::lock_guard<std::mutex> lock(mMutex);
    timer.dueMs = r3aTimerGetUST() + intervalMs;
    const TimerId id = mNextId++;
    mTimers.emplace(id, std::move(timer));
    publishNextDueLocked();
    if (!mThread.joinable()) {
        mThread = std::thread([this, generation = mGeneration] { run(generation); });
    }
    mWake.notify_one();
    return id;
}

bool AnaTimerService::invalidate(TimerId id) {
    std::lock_guard<std::mutex> lock(mMutex);
    const bool erased = mTimers.erase(id) > 0;
    publishNextDueLocked();
    return erased;
}

bool AnaTimerService::rearm(TimerId id, int64_t delayMs) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mTimers.find(id);
    if (it == mTimers.end()) {
        return false;
    }
    it->second.dueMs = r3aTimerGetUST() + delayMs;
    publishNextDueLocked();
    mWake.notify_one();
    return true;
}

bool AnaTimerService::isValid(TimerId id) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.count(id) > 0;
}

size_t AnaTimerService::timerCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.size();
}

void AnaTimerService::shutdown() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id()) {
            r3aLog("ERROR: AnaTimerService shutdown from its own timer refused");
            return;
        }
        ++mGeneration;
        mTimers.clear();
        publishNextDueLocked();
        thread = std::move(mThread);
    }
    mWake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

std::map<AnaTimerService::TimerId, AnaTimerService::Timer>::iterator AnaTimerService::nextDue() {
    // Ids grow with age, so the first of equal due times in id order is the oldest.
    return std::min_element(mTimers.begin(), mTimers.end(),
                            [](const auto& a, const auto& b) { return a.second.dueMs < b.second.dueMs; });
}

void AnaTimerService::publishNextDueLocked() {
    const auto next = nextDue();
    mNextDue.Set(next != mTimers.end() ? next->second.dueMs : host::AwaitedDeadline::kNone);
}

void AnaTimerService::run(uint64_t generation) {
    host::ThreadCrashStack crashStack;
    std::unique_lock<std::mutex> lock(mMutex);
    while (generation == mGeneration) {
        if (mTimers.empty()) {
            mWake.wait(lock);
            continue;
        }
        const int64_t now = r3aTimerGetUST();
        auto due = nextDue();
        if (due->second.dueMs > now) {
            const int64_t waitMs = r3a::TimerIsVirtual()
                                       ? kVirtualClockPollMs
                                       : std::min(due->second.dueMs - now, kLongestRealWaitMs);
            mWake.wait_for(lock, std::chrono::milliseconds(waitMs));
            continue;
        }
        Task task = due->second.task;
        if (due->second.repeats) {
            Timer& timer = due->second;
            // Firings missed while the thread was busy or the clock jumped are skipped.
            const int64_t missed = (now - timer.dueMs) / timer.intervalMs;
            timer.dueMs += (missed + 1) * timer.intervalMs;
        } else {
            mTimers.erase(due);
        }
        // Counted before the due time is withdrawn, so that the loop never sees neither.
        const host::AwaitedWork running;
        publishNextDueLocked();
        lock.unlock();
        task();
        lock.lock();
    }
}

void AnaTimerService::waitForDueTimers() {
    std::mutex mutex;
    std::condition_variable fired;
    bool done = false;
    scheduleTimer(0, false, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        fired.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    fired.wait(lock, [&] { return done; });
}
