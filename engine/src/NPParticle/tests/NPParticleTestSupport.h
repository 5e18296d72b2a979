#pragma once

// Shared pieces of the effect and source tests: a file sandbox with the sprite texture table
// (textures are only registered, never made, unless a drawing fixture installs a factory), and
// small builders for effects with one sprite source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleSFX.h"
#include "NPParticleSeedLifetimeMOD.h"
#include "NPParticleSpriteSRC.h"
#include "NPParticleSubSFX.h"

namespace particletest {

/// The source tests reach the pool and the protected steps through this.
class TestSource : public NPParticleSpriteSRC {
public:
    using NPParticleCommonSRC::mRecords;
};

/// An effect with one sprite source, started; the source is returned through `source`.
inline std::unique_ptr<NPParticleSFX> OneSourceEffect(NPParticleSpriteSRC** source) {
    auto effect = std::make_unique<NPParticleSFX>();
    auto created = std::make_unique<NPParticleSpriteSRC>();
    *source = created.get();
    effect->Attach(std::move(created), -1);
    return effect;
}

/// A lifetime module of exactly `seconds`.
inline std::unique_ptr<NPParticleMOD> Lifetime(float seconds) {
    auto module = std::make_unique<NPParticleSeedLifetimeMOD>();
    module->mMinBaseLifetime = seconds;
    module->mMaxBaseLifetime = seconds;
    return module;
}

/// Sprite files with a fixed seed for the particle draws.
class ParticleFiles : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        SpriteFiles::SetUp();
        std::srand(1234);
    }
};

} // namespace particletest
