#pragma once

#include <cstdint>

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    MonsterAIComp, GameObjAIComponent,
    // 0 "Monster", 1 "LargeMonster", 2 "FloatMonster", 3 "MoveMonster".
    void SetMonsterType(int32_t type) { mMonsterType = type; }
    int32_t mMonsterType = 0;
);

} // namespace HalvornGame
