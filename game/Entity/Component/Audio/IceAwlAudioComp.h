#pragma once

#include <cstdint>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The ice awl's sound: its AI hands it 10/210 when the awl shows up.
class IceAwlAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventAppear = 210;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new IceAwlAudioComp(); }
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
