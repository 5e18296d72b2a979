#pragma once

#include "LoopingBreakableVisualComp.h"

namespace HalvornGame {

// The glue: "MonsterGlue" looping; the puff when it breaks.
class GlueVisualComp : public LoopingBreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;

    GlueVisualComp() : LoopingBreakableVisualComp("MonsterGlue", NPVector3(0.0f, 0.0f, 0.0f)) {}
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new GlueVisualComp(); }
};

inline const Zudad::RTTI GlueVisualComp::TYPE{"GlueVisualComp", &LoopingBreakableVisualComp::TYPE};

} // namespace HalvornGame
