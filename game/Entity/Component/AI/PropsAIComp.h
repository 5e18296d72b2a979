#pragma once

#include <cstdint>

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    PropsAIComp, GameObjAIComponent,
    void SetPropsType(int32_t type) { mPropsType = type; }
    int32_t mPropsType = 0;
);

} // namespace HalvornGame
