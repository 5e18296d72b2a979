/*
 * Gives breakable visuals a common base whose OnBreak does nothing, yet is defined because Clone
 * creates this class itself.
 */
#include "BreakableVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI BreakableVisualComp::TYPE("BreakableVisualComp", &NuboVisualComponent::TYPE);

const Zudad::RTTI* BreakableVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BreakableVisualComp::Clone() const {
    return new BreakableVisualComp();
}

void BreakableVisualComp::OnBreak() {}

} // namespace HalvornGame
