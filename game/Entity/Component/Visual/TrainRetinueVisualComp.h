#pragma once

#include "ComponentStandIn.h"
#include "RetinueVisualComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(TrainRetinueVisualComp, RetinueVisualComp);

} // namespace HalvornGame
