#pragma once

#include "ComponentStandIn.h"

namespace HalvornGame {

// Base of every physics rectangle (family 8).
HALVORN_COMPONENT_STANDIN(
    PhysicsComponent, Zudad::Component, int32_t GetFamily() const override { return kFamilyPhysicsRect; });

} // namespace HalvornGame
