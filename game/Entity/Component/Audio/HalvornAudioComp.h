#pragma once

#include "AudioComponent.h"
#include "ComponentStandIn.h"

namespace HalvornGame {

// Base of the classes whose names end in AudioComp.
HALVORN_COMPONENT_STANDIN(HalvornAudioComp, AudioComponent);

} // namespace HalvornGame
