#pragma once

#include "Component.h"
#include "GameComponentFamily.h"
#include "RTTI.h"

namespace HalvornGame {

// Base of every sound component (family 9): registers with the game's audio manager while its
// entity is live, so that events sent to that manager reach it.
class AudioComponent : public Zudad::Component {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new AudioComponent(); }
    int32_t GetFamily() const override { return kFamilyAudio; }
    void OnFinalize() override;
    void OnRelease() override;
};

} // namespace HalvornGame
