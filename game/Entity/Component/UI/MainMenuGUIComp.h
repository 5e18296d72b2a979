#pragma once

#include "ComponentStandIn.h"
#include "GUIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(MainMenuGUIComp, Zudad::GUIComponent);

} // namespace HalvornGame
