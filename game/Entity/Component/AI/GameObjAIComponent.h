#pragma once

#include "AIComponent.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

// Base of the run's scene-object, character, camera and course AI components.
HALVORN_COMPONENT_STANDIN(GameObjAIComponent, Zudad::AIComponent);

} // namespace HalvornGame
