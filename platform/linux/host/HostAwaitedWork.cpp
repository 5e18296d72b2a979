#include "HostAwaitedWork.h"

#include <atomic>

namespace host {

namespace {

std::atomic<int> gAwaitedWork{0};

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

} // namespace host
