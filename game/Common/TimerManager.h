#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "NPSlot.h"
#include "Singleton.h"

namespace HalvornGame {

/// Delayed and repeating work, ticked once per frame by the game (also while it is paused).
/// Main thread only.
class TimerManager : public Zudad::Singleton<TimerManager> {
public:
    struct TimerInfo {
        uint32_t id = 0;
        float interval = 0.0f; // seconds from the start (or the last firing) to the firing
        float elapsed = 0.0f;
        bool removed = false; // dead: erased at the start of the next update
        bool repeat = false;
        std::unique_ptr<NPSlotBase1<unsigned int>> slot; // called with the id when it fires
    };

    TimerManager();
    virtual ~TimerManager();

    /// Takes ownership of slot; returns the new timer's id (1, 2, 3, ...; never handed out again).
    unsigned int RegisterTimer(NPSlotBase1<unsigned int>* slot, float interval, bool repeat);
    /// The timer no longer fires; its slot is deleted at the start of the next update. Unknown
    /// ids are ignored.
    void UnRegisterTimer(unsigned int id);
    /// Sweeps the removed timers, then counts dt on every timer in ascending id; one whose time
    /// exceeds its interval fires once, however large dt is.
    void Update(float dt);

    /// Timers held, the removed ones not yet swept included.
    size_t GetTimerCount() const { return mTimers.size(); }

private:
    std::map<uint32_t, TimerInfo> mTimers;
    uint32_t mNextId = 1;
};

} // namespace HalvornGame
