#pragma once

#include <cstdint>

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

HALVORN_COMPONENT_STANDIN(
    TutorialAIComp, GameObjAIComponent,
    void SetTutorialID(int32_t id) { mTutorialID = id; }
    // 0 none, 1 jump, 2 slide.
    void SetShowAction(int32_t action) { mShowAction = action; }
    void SetEnableJump(bool enable) { mEnableJump = enable; }
    int32_t mTutorialID = 0; int32_t mShowAction = 0; bool mEnableJump = true;
);

} // namespace HalvornGame
