#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The monster's break sounds: 10/120 and 10/408 play the effect mapped to their id. A screen
// clear reaches every monster on the course at once, yet sounds once: each break sound plays at
// most once per frame (the entity manager's update pass), whichever monster hears it first.
class MonsterAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new MonsterAudioComp(); }
    void OnEvent(Zudad::Event* event) override;

    // Forgets the frames of the last plays (a new entity manager, or a test).
    static void ResetLastPlays();

protected:
    virtual void PlayBreakSound(int32_t id) { PlayAudioByEvent(id, false); }
};

} // namespace HalvornGame
