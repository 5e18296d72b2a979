#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The power-up item's sound: its AI hands it 10/208 when the item is caught.
class PropsAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventCaught = 208;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new PropsAudioComp(); }
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
