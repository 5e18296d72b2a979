#include "HostRunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

namespace {

struct Waiting {
    double due;
    uint64_t order; // ties keep the order the tasks were added in
    RunLoopTask task;
};

std::mutex gRunLoopMutex;
std::vector<Waiting> gWaiting;
uint64_t gNextOrder = 0;
double (*gClock)() = nullptr;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double NowLocked() {
    return gClock != nullptr ? gClock() : SteadySeconds();
}

void AddLocked(double due, RunLoopTask task) {
    gWaiting.push_back({due, gNextOrder++, std::move(task)});
}

} // namespace

void PerformOnMainThread(RunLoopTask task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(gRunLoopMutex);
    // Due at once: earlier than any clock reading, so it runs at the next step whatever the clock.
    AddLocked(-1.0e300, std::move(task));
}

void PerformAfterDelay(double seconds, RunLoopTask task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(gRunLoopMutex);
    // A negative or NaN delay means "as soon as possible", never "never".
    AddLocked(NowLocked() + (seconds > 0.0 ? seconds : 0.0), std::move(task));
}

void RunDueTasks() {
    std::vector<Waiting> due;
    {
        std::lock_guard<std::mutex> lock(gRunLoopMutex);
        const double now = NowLocked();
        std::vector<Waiting> later;
        for (Waiting& waiting : gWaiting) {
            (waiting.due <= now ? due : later).push_back(std::move(waiting));
        }
        gWaiting = std::move(later);
    }
    std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    // Run outside the lock: a task may add tasks, which wait for the next call.
    for (Waiting& waiting : due) {
        waiting.task();
    }
}

void SetRunLoopClock(double (*seconds)()) {
    std::lock_guard<std::mutex> lock(gRunLoopMutex);
    gClock = seconds;
}

void ClearRunLoop() {
    std::vector<Waiting> dropped;
    std::lock_guard<std::mutex> lock(gRunLoopMutex);
    dropped.swap(gWaiting);
}

} // namespace host
