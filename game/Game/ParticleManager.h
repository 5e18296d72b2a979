#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// The particle pools of the scene (0) and display (1) layers.
HALVORN_SERVICE_STANDIN(
    ParticleManager,
    void Update(float dt, int32_t layer) {
        (void)dt;
        (void)layer;
    } void Render(int32_t layer) { (void)layer; });

} // namespace HalvornGame
