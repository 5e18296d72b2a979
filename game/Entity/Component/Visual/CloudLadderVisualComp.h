#pragma once

#include <cstdint>

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    CloudLadderVisualComp, NuboVisualComponent,
    void SetWidth(int32_t width) { mWidth = width; }
    int32_t mWidth = 0;
);

} // namespace HalvornGame
