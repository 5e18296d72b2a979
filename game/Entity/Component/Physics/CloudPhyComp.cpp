/*
 * Supplies the cloud body's type record, chained to PhysicsComponent, its clone as a fresh
 * instance, and its physics id.
 */
#include "CloudPhyComp.h"

namespace HalvornGame {

const Zudad::RTTI CloudPhyComp::TYPE("CloudPhyComp", &PhysicsComponent::TYPE);

const Zudad::RTTI* CloudPhyComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudPhyComp::Clone() const {
    return new CloudPhyComp();
}

int CloudPhyComp::GetPhyID() {
    return kPhyID;
}

} // namespace HalvornGame
