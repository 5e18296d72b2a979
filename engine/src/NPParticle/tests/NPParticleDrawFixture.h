#pragma once

// An effect with one sprite source on a real GLES context: one particle at a time, a 40 x 40 quad
// of the 8 x 8 test texture, and the quads the source hands to the batcher read back exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "NP2DSRenderStep.h"
#include "NPParticleSeedSizeMOD.h"
#include "NPParticleTestSupport.h"
#include "NPParticleUniformSeedSizeMOD.h"

namespace particletest {

using Vertex = NP2DSRenderStep::Vertex;

/// What one flush drew of a single blended pack: its render state and its vertices, four a quad
/// in the batcher's corner order (top-left, bottom-right, bottom-left, top-right of the image).
struct DrawnPack {
    uint32_t texID = 0;
    uint32_t texMode = 0;
    uint32_t filter = 0;
    uint32_t srcABM = 0;
    uint32_t dstABM = 0;
    uint8_t kind = 0;
    std::vector<Vertex> vertices;

    uint32_t QuadCount() const { return static_cast<uint32_t>(vertices.size() / 4); }
};

/// A seed size module multiplying the base size by exactly (x, y).
inline std::unique_ptr<NPParticleMOD> SizeFactor(float x, float y) {
    auto module = std::make_unique<NPParticleSeedSizeMOD>();
    module->mMinBaseSizeX = x;
    module->mMaxBaseSizeX = x;
    module->mMinBaseSizeY = y;
    module->mMaxBaseSizeY = y;
    return module;
}

/// One burst particle of 40 x 40 living 1 s, drawn by a replacing sprite source of the 8 x 8
/// texture "Spark" from an effect at (100, 100).
class ParticleDrawing : public spritetest::SpriteDrawing {
protected:
    void SetUp() override {
        SpriteDrawing::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        std::srand(5);
        spritetest::TextureDescs()["Spark"] = {8, 8, false};
        mEffect = OneSourceEffect(&mSource);
        ASSERT_TRUE(mSource->SetTexture("Texture/Particle/Spark.png"));
        mSource->SetBlendMode(NPParticleSpriteSRC::BlendReplace);
        mSource->SetSpawnRate(0.0f);
        mSource->SetExtraBurst(1, 1);
        auto size = std::make_unique<NPParticleUniformSeedSizeMOD>();
        size->mMinBaseSize = 40.0f;
        size->mMaxBaseSize = 40.0f;
        mSource->Attach(std::move(size), -1);
        mSource->Attach(Lifetime(1.0f), -1);
        mEffect->GetLocalTransform().SetTranslation(NPVector3(100.0f, 100.0f, 0.0f));
    }
    void TearDown() override {
        mEffect.reset();
        SpriteDrawing::TearDown();
    }

    /// Queued quads of one Render, then the frame is drawn.
    uint32_t DrawFrame() {
        Clear();
        mEffect->Render();
        const uint32_t queued = NP2DSRenderStep::sInstance->GetPrimitiveCount();
        Flush();
        return queued;
    }

    /// Renders `effect` (the fixture's by default), which must queue blended packs only, flushes
    /// and returns those packs as queued for drawing, in drawing order.
    static std::vector<DrawnPack> DrawPacks(NPParticleSFX& effect) {
        std::vector<DrawnPack> packs;
        NP2DSRenderStep& step = *NP2DSRenderStep::sInstance;
        Clear();
        effect.Render();
        const bool onlyBlended = step.GetOpaquePackCount() == 0u;
        EXPECT_TRUE(onlyBlended);
        for (uint16_t i = 0; onlyBlended && i < step.GetBlendedPackCount(); ++i) {
            const NP2DSRenderStep::Pack& pack = step.GetBlendedPack(i);
            DrawnPack drawn;
            drawn.texID = pack.texID;
            drawn.texMode = pack.texMode;
            drawn.filter = pack.filter;
            drawn.srcABM = pack.srcABM;
            drawn.dstABM = pack.dstABM;
            drawn.kind = pack.kind;
            for (uint16_t p = 0; p < pack.primCount; ++p) {
                const Vertex* quad = step.GetStagedVertices(pack.prims[p]);
                drawn.vertices.insert(drawn.vertices.end(), quad, quad + 4);
            }
            packs.push_back(std::move(drawn));
        }
        Flush();
        return packs;
    }
    /// The one blended pack `effect` queues.
    static DrawnPack DrawPack(NPParticleSFX& effect) {
        std::vector<DrawnPack> packs = DrawPacks(effect);
        EXPECT_EQ(packs.size(), 1u);
        return packs.empty() ? DrawnPack() : packs.front();
    }
    DrawnPack DrawPack() { return DrawPack(*mEffect); }

    /// Starts the effect, spawns the particle (the first step after Active is 0) and ages it by dt.
    void BornAndAged(float dt) { BornAndAged(*mEffect, dt); }
    static void BornAndAged(NPParticleSFX& effect, float dt) {
        effect.Active();
        effect.Update(dt);
        effect.Update(dt);
    }

    static bool Textured(const spritetest::Pixel& p) {
        return p.b > 190 && p.b < 210 && p.a == 255 && p.r < 8 && p.g < 8;
    }
    static bool Black(const spritetest::Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

    std::unique_ptr<NPParticleSFX> mEffect;
    NPParticleSpriteSRC* mSource = nullptr;
};

} // namespace particletest
