#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleSpriteSRC.h"
#include "NPSpriteParticle.h"

namespace modtest {

/// A sprite source whose time step and tiling a test sets directly.
class SpriteSource : public NPParticleSpriteSRC {
public:
    void SetDeltaTime(float dt) { mDeltaTime = dt; }
};

/// A source that is not a sprite source: texture modules must leave its particles alone.
class PlainSource : public NPParticleCommonSRC {
public:
    void SetDeltaTime(float dt) { mDeltaTime = dt; }

protected:
    void InvalidGraphics() override {}
};

/// A record as the source hands it to the birth modules: cleared, white, unit size, birth scale s.
inline NPSpriteParticle NewParticle(float scale = 1.0f) {
    NPSpriteParticle p;
    p.Clear();
    p.baseColor = 0xFFFFFFFFu;
    p.color = 0xFFFFFFFFu;
    p.baseSize = NPVector2(1.0f, 1.0f);
    p.size = NPVector2(1.0f, 1.0f);
    p.scale = scale;
    return p;
}

/// The next n draws the generator will give after srand(seed), leaving it seeded again so that
/// the module under test takes the same draws.
inline std::vector<float> DrawsAfterSeed(unsigned seed, int n) {
    srand(seed);
    std::vector<float> draws;
    for (int i = 0; i < n; ++i) {
        draws.push_back(NPParticleCommonSRC::RandomUnit());
    }
    srand(seed);
    return draws;
}

inline uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

} // namespace modtest
