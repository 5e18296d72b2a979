#pragma once

#include "ComponentStandIn.h"

namespace HalvornGame {

// Base of every sound component (family 9).
HALVORN_COMPONENT_STANDIN(
    AudioComponent, Zudad::Component, int32_t GetFamily() const override { return kFamilyAudio; });

} // namespace HalvornGame
