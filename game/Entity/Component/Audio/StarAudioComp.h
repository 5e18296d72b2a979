#pragma once

#include "HalvornAudioComp.h"

namespace HalvornGame {

/// The pick-up sound of a star group: one sound per star kind (10/125 with the kind).
class StarAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    /// The sound event of a star kind; -1 for none.
    static int32_t SoundOfKind(int32_t kind);
};

} // namespace HalvornGame
