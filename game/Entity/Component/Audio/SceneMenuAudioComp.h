#pragma once

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The running display's sounds: plays the sound mapped to a run event; the page-show request plays
// the sound of the page being shown.
class SceneMenuAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new SceneMenuAudioComp(); }
};

} // namespace HalvornGame
