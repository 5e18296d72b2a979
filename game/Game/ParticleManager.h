#pragma once

#include <cstdint>

#include "ServiceStandIn.h"

namespace HalvornGame {

// The particle pools of the scene layer (0) and the display layer (1).
class ParticleManager : public Zudad::Singleton<ParticleManager>, private TracedService {
public:
    ParticleManager() : TracedService("ParticleManager") {}

    void Update(float dt, int32_t layer) {
        (void)dt;
        (void)layer;
    }
    void Render(int32_t layer) { (void)layer; }
};

} // namespace HalvornGame
