#pragma once

#include "BaseBGVisualComp.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(BackgroundVisualComp, BaseBGVisualComp);

} // namespace HalvornGame
