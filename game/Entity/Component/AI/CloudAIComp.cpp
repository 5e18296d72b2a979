/*
 * Adds its own type information and clone to BreakableAIComp, whose breaking and collision rules
 * apply unchanged.
 */
#include "CloudAIComp.h"

namespace HalvornGame {

const Zudad::RTTI CloudAIComp::TYPE("CloudAIComp", &BreakableAIComp::TYPE);

const Zudad::RTTI* CloudAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudAIComp::Clone() const {
    return new CloudAIComp();
}

} // namespace HalvornGame
