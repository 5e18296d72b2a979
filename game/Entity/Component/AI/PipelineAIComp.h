#pragma once

#include "BreakableAIComp.h"

namespace HalvornGame {

//  an obstacle the runner can enter, or smash while protected.
// Breaks as every breakable does.
class PipelineAIComp : public BreakableAIComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new PipelineAIComp(); }
};

inline const Zudad::RTTI PipelineAIComp::TYPE{"PipelineAIComp", &BreakableAIComp::TYPE};

} // namespace HalvornGame
