#pragma once

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    TutorialVisualComp, NuboVisualComponent,
    void SetHeight(float height) { mHeight = height; }
    float mHeight = 0.0f;
);

} // namespace HalvornGame
