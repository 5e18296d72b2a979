#pragma once

#include <memory>

#include "NPParticleSFX.h"
#include "Vec2D.h"

namespace HalvornGame {

// One ready effect instance of a pool: busy while its instance plays, free otherwise.
struct ParticleCase {
    Zudad::Vec2D<float> mPos;
    std::unique_ptr<NPParticleSFX> mInstance; // owned by the pool that holds the case

    bool IsBusy() const { return mInstance != nullptr && mInstance->IsActive(); }
};

} // namespace HalvornGame
