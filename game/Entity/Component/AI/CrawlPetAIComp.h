#pragma once

#include "ComponentStandIn.h"
#include "PetAIComp.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(CrawlPetAIComp, PetAIComp);

} // namespace HalvornGame
