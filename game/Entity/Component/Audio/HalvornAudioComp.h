#pragma once

#include <cstdint>

#include "AudioComponent.h"

namespace HalvornGame {

// Base of the classes whose names end in AudioComp: they turn the events their entity receives
// into sounds by event id.
class HalvornAudioComp : public AudioComponent {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new HalvornAudioComp(); }

    // The effect answering the event, else the music (see PlayAudioMgr::PlayAudio).
    void PlayAudioByEvent(int32_t event, bool loop);
    void StopSFX(int32_t event);
};

} // namespace HalvornGame
