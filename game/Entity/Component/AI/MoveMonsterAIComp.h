#pragma once

#include "ComponentStandIn.h"
#include "MonsterAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(MoveMonsterAIComp, MonsterAIComp);

} // namespace HalvornGame
