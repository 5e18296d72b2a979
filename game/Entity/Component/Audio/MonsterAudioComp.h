#pragma once

#include "ComponentStandIn.h"
#include "HalvornAudioComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(MonsterAudioComp, HalvornAudioComp);

} // namespace HalvornGame
