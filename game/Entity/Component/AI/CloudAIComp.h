#pragma once

#include "BreakableAIComp.h"

namespace HalvornGame {

// A thunder cloud: a hazard while whole, broken by a screen clear or a protected contact.
class CloudAIComp : public BreakableAIComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
