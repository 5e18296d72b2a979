#include "TimerManager.h"

#include "ServiceTrace.h"

namespace HalvornGame {

TimerManager::TimerManager() {
    ServiceTrace::Note("+TimerManager");
}

TimerManager::~TimerManager() {
    ServiceTrace::Note("-TimerManager");
}

unsigned int TimerManager::RegisterTimer(NPSlotBase1<unsigned int>* slot, float interval, bool repeat) {
    const uint32_t id = mNextId++;
    TimerInfo& info = mTimers[id];
    info.id = id;
    info.interval = interval;
    info.repeat = repeat;
    info.slot.reset(slot);
    return id;
}

void TimerManager::UnRegisterTimer(unsigned int id) {
    auto it = mTimers.find(id);
    if (it != mTimers.end()) {
        it->second.removed = true;
    }
}

void TimerManager::Update(float dt) {
    for (auto it = mTimers.begin(); it != mTimers.end();) {
        it = it->second.removed ? mTimers.erase(it) : std::next(it);
    }
    // Slots may register timers (a higher id, reached later in this same pass, since map inserts
    // keep iterators valid) or unregister them (only marked, so nothing is erased under the loop).
    for (auto& entry : mTimers) {
        TimerInfo& timer = entry.second;
        timer.elapsed += dt;
        if (timer.removed || !(timer.elapsed > timer.interval)) {
            continue;
        }
        if (timer.slot) {
            timer.slot->Invoke(timer.id);
        }
        if (timer.repeat) {
            timer.elapsed = 0.0f;
        } else {
            timer.removed = true;
        }
    }
}

} // namespace HalvornGame
