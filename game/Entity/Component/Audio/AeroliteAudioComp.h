#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The aerolite's sounds, handed over by its AI: 10/205 warning, 10/206 falling, 10/207 smashed;
// each plays once, not looping.
class AeroliteAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventWarning = 205;
    static constexpr int32_t kEventFalling = 206;
    static constexpr int32_t kEventSmashed = 207;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new AeroliteAudioComp(); }
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
