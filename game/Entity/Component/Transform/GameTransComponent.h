#pragma once

#include "ComponentStandIn.h"
#include "TransformComponent.h"

namespace HalvornGame {

// The game's transform component.
HALVORN_COMPONENT_STANDIN(GameTransComponent, Zudad::TransformComponent);

} // namespace HalvornGame
