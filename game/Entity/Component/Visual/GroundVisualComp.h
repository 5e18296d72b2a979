#pragma once

#include <cstdint>

#include "ComponentStandIn.h"
#include "NuboVisualComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    GroundVisualComp, NuboVisualComponent,
    // Set by the course streamer; kept until the real ground arrives.
    void SetWidth(float width) { mWidth = width; }
    void SetRightCornerHide() { mRightCornerHidden = true; }
    void SetLeftJoined(bool joined) { mLeftJoined = joined; }
    // 0 themed ground, 1 cloud floor, 2 common ground.
    void SetKind(int32_t kind) { mKind = kind; }
    float mWidth = 0.0f; bool mRightCornerHidden = false; bool mLeftJoined = false; int32_t mKind = 0;
);

} // namespace HalvornGame
