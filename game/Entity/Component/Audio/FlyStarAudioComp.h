#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The fly star's sounds, handed over by its AI: 10/204 launched, 10/156 caught.
class FlyStarAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventCaught = 156;
    static constexpr int32_t kEventLaunched = 204;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new FlyStarAudioComp(); }
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
