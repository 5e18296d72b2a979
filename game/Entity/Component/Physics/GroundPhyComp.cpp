/*
 * Gives the ground's body its runtime type, a blank clone and the key, 4, under which OnFinalize
 * registers it.
 */
#include "GroundPhyComp.h"

namespace HalvornGame {

const Zudad::RTTI GroundPhyComp::TYPE("GroundPhyComp", &PhysicsComponent::TYPE);

const Zudad::RTTI* GroundPhyComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GroundPhyComp::Clone() const {
    return new GroundPhyComp();
}

int GroundPhyComp::GetPhyID() {
    return kPhyID;
}

} // namespace HalvornGame
