#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The thief's sounds: entering the run (10/149), leaving after the catch (10/150) and sprinting
// away (10/151) play the effect mapped to their id.
class ThiefAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new ThiefAudioComp(); }
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
