#pragma once

#include "LoopingBreakableVisualComp.h"

namespace HalvornGame {

// The springboard: "super_jump" looping; the puff when a sprint's end disables it.
class StrategemVisualComp : public LoopingBreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;

    StrategemVisualComp() : LoopingBreakableVisualComp("super_jump", NPVector3(53.0f, 50.0f, 0.0f)) {}
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new StrategemVisualComp(); }
};

inline const Zudad::RTTI StrategemVisualComp::TYPE{"StrategemVisualComp", &LoopingBreakableVisualComp::TYPE};

} // namespace HalvornGame
