#pragma once

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    BillboardVisualComp, NuboVisualComponent,
    void SetSize(float width, float height) { mWidth = width; mHeight = height; }
    float mWidth = 0.0f; float mHeight = 0.0f;
);

} // namespace HalvornGame
