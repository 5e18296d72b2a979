#pragma once

#include "ComponentStandIn.h"
#include "HalvornAudioComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(FlyStarAudioComp, HalvornAudioComp);

} // namespace HalvornGame
