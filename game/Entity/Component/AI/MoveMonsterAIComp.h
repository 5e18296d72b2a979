#pragma once

#include "ComponentStandIn.h"
#include "MonsterAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    MoveMonsterAIComp, MonsterAIComp,
    // Pixels per second, as the course gives it.
    void SetSpeed(float speed) { mWalkSpeed = speed; }
    float mWalkSpeed = 0.0f;
);

} // namespace HalvornGame
