#pragma once

#include "ComponentStandIn.h"

namespace HalvornGame {

// Base of every game visual (family 11).
HALVORN_COMPONENT_STANDIN(
    NuboVisualComponent, Zudad::Component, int32_t GetFamily() const override { return kFamilyNuboVisual; });

} // namespace HalvornGame
