#pragma once

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    MonsterVisualComp, NuboVisualComponent,
    // The black-hole level's look.
    void SetBlackHole(bool blackHole) { mBlackHole = blackHole; }
    bool mBlackHole = false;
);

} // namespace HalvornGame
