/*
 * Supplies the cloud ladder body's type record, chained to PhysicsComponent, its clone as a fresh
 * instance, and its physics id.
 */
#include "CloudLadderPhyComp.h"

namespace HalvornGame {

const Zudad::RTTI CloudLadderPhyComp::TYPE("CloudLadderPhyComp", &PhysicsComponent::TYPE);

const Zudad::RTTI* CloudLadderPhyComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudLadderPhyComp::Clone() const {
    return new CloudLadderPhyComp();
}

int CloudLadderPhyComp::GetPhyID() {
    return kPhyID;
}

} // namespace HalvornGame
