#pragma once

#include "ComponentStandIn.h"
#include "PetAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(FlyPetAIComp, PetAIComp);

} // namespace HalvornGame
