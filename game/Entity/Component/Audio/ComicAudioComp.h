#pragma once

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The opening comic's music: the comic world's 10/30 starts it in a loop; nothing else sounds.
class ComicAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new ComicAudioComp(); }
};

} // namespace HalvornGame
