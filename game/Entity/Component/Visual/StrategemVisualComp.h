#pragma once

#include "BreakableVisualComp.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(StrategemVisualComp, BreakableVisualComp);

} // namespace HalvornGame
