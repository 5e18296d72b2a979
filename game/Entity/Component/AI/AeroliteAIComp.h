#pragma once

#include "ComponentStandIn.h"
#include "Vec2D.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    AeroliteAIComp, GameObjAIComponent,
    void SetAerolitePos(const Zudad::Vec2D<float>& pos) { mTargetPos = pos; }
    Zudad::Vec2D<float> mTargetPos;
);

} // namespace HalvornGame
