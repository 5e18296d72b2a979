// Sprite sources drawn through the batcher on a real GLES context, and the heap allocations of a
// warm frame (counted by the allocation counter this test executable links).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "AllocationCounter.h"
#include "NPParticleDrawFixture.h"
#include "NPParticleFixedColorMOD.h"
#include "NPParticleOverLifeColorMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedVelocityMOD.h"

namespace NPParticleDrawTestCases {

using namespace particletest;
using spritetest::Pixel;

namespace {

class ParticleDrawTest : public ParticleDrawing {
protected:
    // The fixture's 40 x 40 quad with its top-left corner at (left, top) and nothing around it.
    static void ExpectUprightSquareAt(int left, int top) {
        EXPECT_TRUE(Textured(At(left + 3, top + 3)));
        EXPECT_TRUE(Textured(At(left + 37, top + 37)));
        EXPECT_TRUE(Black(At(left - 3, top + 3)));
        EXPECT_TRUE(Black(At(left + 3, top - 3)));
        EXPECT_TRUE(Black(At(left + 43, top + 37)));
        EXPECT_TRUE(Black(At(left + 37, top + 43)));
        // Texel (0, 0) lands at the top-left corner, texel (7, 7) at the bottom-right (filtered).
        const Pixel first = At(left + 1, top + 1);
        EXPECT_LE(first.r, 1);
        EXPECT_LE(first.g, 1);
        const Pixel last = At(left + 38, top + 38);
        EXPECT_GE(last.r, 6);
        EXPECT_GE(last.g, 6);
    }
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
    ExpectUprightSquareAt(100, 100);
}

TEST_F(ParticleDrawTest, OriginEightPutsTheQuadLeftOfAndAboveThePosition) {
    mSource->SetOrigin(8);
    BornAndAged(0.1f);
    DrawFrame();
    ExpectUprightSquareAt(60, 60);
}

TEST_F(ParticleDrawTest, QuarterTurnIsClockwiseOnScreen) {
    mSource->Attach(SizeFactor(1.0f, 0.5f), -1); // 40 wide, 20 high
    auto rotation = std::make_unique<NPParticleSeedRotation2DMOD>();
    rotation->mMinInitSpin = rotation->mMaxInitSpin = 90.0f;
    mSource->Attach(std::move(rotation), -1);
    BornAndAged(0.1f);
    DrawFrame();
    // Turned, the quad stands 20 wide and 40 high: x 90..110, y 80..120.
    for (const auto& xy : {std::pair<int, int>{92, 85}, {108, 85}, {92, 115}, {108, 115}, {100, 100}}) {
        EXPECT_TRUE(Textured(At(xy.first, xy.second))) << xy.first << "," << xy.second;
    }
    for (const auto& xy : {std::pair<int, int>{87, 100}, {113, 100}, {100, 77}, {100, 123}}) {
        EXPECT_TRUE(Black(At(xy.first, xy.second))) << xy.first << "," << xy.second;
    }
    // The image's top edge (green 0) now runs down the right side, its left edge (red 0) along the
    // top: texel (0, 0) at the top right, (7, 0) at the bottom right, (0, 7) at the top left.
    const Pixel topLeftTexel = At(108, 82);
    EXPECT_LE(topLeftTexel.r, 1) << spritetest::Show(topLeftTexel);
    EXPECT_LE(topLeftTexel.g, 1) << spritetest::Show(topLeftTexel);
    const Pixel topRightTexel = At(108, 117);
    EXPECT_GE(topRightTexel.r, 6) << spritetest::Show(topRightTexel);
    EXPECT_LE(topRightTexel.g, 1) << spritetest::Show(topRightTexel);
    const Pixel bottomLeftTexel = At(91, 82);
    EXPECT_LE(bottomLeftTexel.r, 1) << spritetest::Show(bottomLeftTexel);
    EXPECT_GE(bottomLeftTexel.g, 6) << spritetest::Show(bottomLeftTexel);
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

} // namespace NPParticleDrawTestCases
