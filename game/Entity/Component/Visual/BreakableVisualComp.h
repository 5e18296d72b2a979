#pragma once

#include "NuboVisualComponent.h"

namespace HalvornGame {

// Base of the visuals of breakable scene objects: the AI calls OnBreak once when the object
// breaks, and each kind plays its own break.
class BreakableVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Nothing here.
    virtual void OnBreak();
};

} // namespace HalvornGame
