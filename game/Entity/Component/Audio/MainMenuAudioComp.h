#pragma once

#include "HalvornAudioComp.h"

namespace HalvornGame {

// The main menu's sounds: the menu world's 10/29 starts the menu music in a loop; the menu's
// cues (purchase, upgrade, treasure box, lucky charm, share panel, point draw, ...) play once.
// Other ids and categories are not the menu's.
class MainMenuAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new MainMenuAudioComp(); }
};

} // namespace HalvornGame
