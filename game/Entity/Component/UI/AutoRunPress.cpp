/*
 * Runs a stored callback once after a delay. mTimer holds the pending timer's id, 0 for none, and
 * ties Arm, Disarm and OnTimer together.
 */
#include "AutoRunPress.h"

#include <cstdint>
#include <utility>

#include "AutoRun.h"
#include "Event.h"
#include "NPSlot.h"
#include "TimerManager.h"

namespace HalvornGame {

AutoRunPress::~AutoRunPress() {
    Disarm();
}

void AutoRunPress::Arm(float delay, std::function<void()> press) {
    // Checked before Disarm: a refused call leaves an earlier pending press in place.
    if (!AutoRun::Wanted() || TimerManager::self == nullptr) {
        return;
    }
    Disarm();
    mPress = std::move(press);
    mTimer =
        TimerManager::self->RegisterTimer(NPMakeSlot(this, &AutoRunPress::OnTimer).release(), delay, false);
}

void AutoRunPress::Disarm() {
    if (mTimer != 0 && TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(mTimer);
    }
    mTimer = 0;
}

bool AutoRunPress::IsFullShow(const Zudad::Event* event) {
    const auto* value = event != nullptr ? static_cast<const int32_t*>(event->mData) : nullptr;
    return value == nullptr || *value != -1;
}

void AutoRunPress::OnTimer(unsigned int timerId) {
    // Ignores a timer that has since been replaced or disarmed.
    if (timerId != mTimer) {
        return;
    }
    // Cleared before the press, so that an Arm inside it finds nothing to stop and its new id
    // survives.
    mTimer = 0;
    // Moved out first: the press may arm the next one.
    std::function<void()> press = std::move(mPress);
    if (press) {
        press();
    }
}

} // namespace HalvornGame
