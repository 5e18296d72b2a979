/*
 * Keeps a process-wide count of work under way and a locked list of live deadlines, which enter
 * and leave it by their constructor and destructor.
 */
#include "HostAwaitedWork.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace host {

namespace {

std::atomic<int> gAwaitedWork{0};

std::mutex gDeadlinesMutex;
// Never destroyed: a deadline may outlive the end of main.
std::vector<const AwaitedDeadline*>& gDeadlines = *new std::vector<const AwaitedDeadline*>();

} // namespace

void AwaitedWorkBegan() {
    ++gAwaitedWork;
}

void AwaitedWorkEnded() {
    --gAwaitedWork;
}

int AwaitedWorkInFlight() {
    return gAwaitedWork.load();
}

AwaitedDeadline::AwaitedDeadline() {
    std::lock_guard<std::mutex> lock(gDeadlinesMutex);
    // mDueMs already holds kNone here, so a scan before Set finds nothing due.
    gDeadlines.push_back(this);
}

AwaitedDeadline::~AwaitedDeadline() {
    // Waits out a running scan, which would otherwise read a destroyed deadline.
    std::lock_guard<std::mutex> lock(gDeadlinesMutex);
    gDeadlines.erase(std::remove(gDeadlines.begin(), gDeadlines.end(), this), gDeadlines.end());
}

bool AwaitedDeadlinePassed(int64_t nowMs) {
    std::lock_guard<std::mutex> lock(gDeadlinesMutex);
    // A deadline of 500 has passed at 500, not at 499.
    return std::any_of(gDeadlines.begin(), gDeadlines.end(),
                       [nowMs](const AwaitedDeadline* deadline) { return deadline->Get() <= nowMs; });
}

} // namespace host
