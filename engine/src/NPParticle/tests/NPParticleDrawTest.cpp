// Sprite sources drawn through the batcher on a real GLES context, and the heap allocations of a
// warm frame (counted by the allocation counter this test executable links).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "AllocationCounter.h"
#include "NPParticleFixedColorMOD.h"
#include "NPParticleOverLifeColorMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleTestSupport.h"
#include "NPParticleUniformSeedSizeMOD.h"

using namespace particletest;
using spritetest::Pixel;

namespace {

// One sprite source drawing 40 x 40 quads of the 8 x 8 test texture, replacing what is below.
class ParticleDrawTest : public spritetest::SpriteDrawing {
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

    // Queued quads of one Render, then the frame is drawn.
    uint32_t DrawFrame() {
        Clear();
        mEffect->Render();
        const uint32_t queued = NP2DSRenderStep::sInstance->GetPrimitiveCount();
        Flush();
        return queued;
    }

    static bool Textured(const Pixel& p) {
        return p.b > 190 && p.b < 210 && p.a == 255 && p.r < 8 && p.g < 8;
    }
    static bool Black(const Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

    std::unique_ptr<NPParticleSFX> mEffect;
    NPParticleSpriteSRC* mSource = nullptr;
};

} // namespace

TEST_F(ParticleDrawTest, QuadCoversItsWholeSquareOnlyAfterTheFirstAgingStep) {
    mEffect->Active();
    mEffect->Update(0.1f); // born this frame: age 0
    EXPECT_EQ(DrawFrame(), 0u);
    mEffect->Update(0.1f);
    EXPECT_EQ(DrawFrame(), 1u);
    // Centred on (100, 100), 40 wide: every part of the square, the right edge's middle included.
    for (const auto& xy :
         {std::pair<int, int>{83, 83}, {117, 83}, {83, 117}, {117, 117}, {117, 100}, {100, 100}}) {
        EXPECT_TRUE(Textured(At(xy.first, xy.second)))
            << xy.first << "," << xy.second << " " << spritetest::Show(At(xy.first, xy.second));
    }
    EXPECT_TRUE(Black(At(123, 100)));
    EXPECT_TRUE(Black(At(100, 77)));
}

TEST_F(ParticleDrawTest, OriginZeroPutsTheQuadRightOfAndBelowThePosition) {
    mSource->SetOrigin(0);
    mEffect->Active();
    mEffect->Update(0.1f);
    mEffect->Update(0.1f);
    DrawFrame();
    EXPECT_TRUE(Textured(At(103, 103)));
    EXPECT_TRUE(Textured(At(137, 137)));
    EXPECT_TRUE(Black(At(97, 103)));
    EXPECT_TRUE(Black(At(103, 97)));
    // Texel (0, 0) lands at the top-left corner, texel (7, 7) at the bottom-right (filtered).
    const Pixel first = At(101, 101);
    EXPECT_LE(first.r, 1);
    EXPECT_LE(first.g, 1);
    const Pixel last = At(138, 138);
    EXPECT_GE(last.r, 6);
    EXPECT_GE(last.g, 6);
}

TEST_F(ParticleDrawTest, ColourMultipliesTheTexture) {
    auto colour = std::make_unique<NPParticleFixedColorMOD>();
    colour->mBaseColorB = 0.5f;
    mSource->Attach(std::move(colour), -1);
    mEffect->Active();
    mEffect->Update(0.1f);
    mEffect->Update(0.1f);
    DrawFrame();
    const Pixel p = At(100, 100);
    EXPECT_NEAR(p.b, 100, 2) << spritetest::Show(p);
}

TEST_F(ParticleDrawTest, SoftFinishKeepsDrawingUntilTheLastParticleDiesImmediateDrawsNothing) {
    for (bool immediate : {false, true}) {
        mEffect->Active();
        mEffect->Update(0.25f);
        mEffect->Update(0.25f);
        ASSERT_EQ(DrawFrame(), 1u);
        mEffect->Finish(immediate);
        if (immediate) {
            EXPECT_EQ(DrawFrame(), 0u);
            EXPECT_TRUE(Black(At(100, 100)));
            continue;
        }
        int drawnFrames = 0;
        while (mEffect->IsActive()) {
            mEffect->Update(0.25f);
            drawnFrames += DrawFrame() == 1u ? 1 : 0;
        }
        // Aged 0.25 at the finish (the first step after Active is 0): drawn at 0.5 and 0.75, gone
        // at 1.
        EXPECT_EQ(drawnFrames, 2);
        EXPECT_EQ(DrawFrame(), 0u);
    }
}

TEST_F(ParticleDrawTest, WarmFramesAllocateNothing) {
    mSource->SetSpawnRate(200.0f);
    mSource->SetMaxAmount(200);
    mSource->Attach(std::make_unique<NPParticleSeedVelocityMOD>(), -1);
    auto spin = std::make_unique<NPParticleSeedRotation2DMOD>();
    spin->mMinSpinRate = 30.0f;
    spin->mMaxSpinRate = 90.0f;
    mSource->Attach(std::move(spin), -1);
    mSource->Attach(std::make_unique<NPParticleOverLifeColorMOD>(), -1);
    mEffect->Active();
    for (int i = 0; i < 30; ++i) {
        mEffect->Update(1.0f / 60.0f);
        DrawFrame();
    }
    const uint64_t before = testsupport::AllocationCount();
    for (int i = 0; i < 30; ++i) {
        mEffect->Update(1.0f / 60.0f);
        mEffect->Render();
    }
    const uint64_t after = testsupport::AllocationCount();
    NP2DSRenderStep::sInstance->RenderImmediate();
    EXPECT_GT(mSource->GetLiveCount(), 50u);
    EXPECT_EQ(after - before, 0u);
}
