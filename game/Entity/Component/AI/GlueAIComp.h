#pragma once

#include "BreakableAIComp.h"

namespace HalvornGame {

//  the runner meets it like solid scene until a screen clear or a protected contact breaks it.
// Breaks as every breakable does.
class GlueAIComp : public BreakableAIComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new GlueAIComp(); }
};

inline const Zudad::RTTI GlueAIComp::TYPE{"GlueAIComp", &BreakableAIComp::TYPE};

} // namespace HalvornGame
