#pragma once

#include "ComponentStandIn.h"
#include "GameObjAIComponent.h"

namespace HalvornGame {

// The course streamer. Until the course is streamed it knows no ground under anyone: each query
// writes nothing and answers false.
HALVORN_COMPONENT_STANDIN(
    SceneSpawnAIComp, GameObjAIComponent,
    // The top of the ground under the runner, the pet or the thief; false when there is none.
    virtual bool GetPlayerBottomGroundPos(float& out) const {
        (void)out;
        return false;
    } virtual bool GetPetBottomGroundPos(float& out) const {
        (void)out;
        return false;
    } virtual bool GetThiefBottonGroundPos(float& out) const {
        (void)out;
        return false;
    });

} // namespace HalvornGame
