/*
 * Checks the modules that shape a particle's life, rotation, colour, size and texture tile, each
 * on a hand-made particle with no effect running. Birth modules are driven through Born, per-frame
 * ones through Tick after the test has set the age, which is a fraction of the life from 0 to 1.
 * Where a module draws random numbers, DrawsAfterSeed supplies the expected draws just before
 * Born, so the number and order of draws are part of what is checked. Packed colours hold alpha in
 * the top byte, then red, green and blue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "NPParticleCurvedAlphaMOD.h"
#include "NPParticleCurvedColorMOD.h"
#include "NPParticleCurvedSizeMOD.h"
#include "NPParticleCurvedUniformSizeMOD.h"
#include "NPParticleFixedColorMOD.h"
#include "NPParticleFlipbookUVMOD.h"
#include "NPParticleMODTestSupport.h"
#include "NPParticleOverLifeColorMOD.h"
#include "NPParticleOverLifeSizeMOD.h"
#include "NPParticleScrollAnimMOD.h"
#include "NPParticleSeedColorMOD.h"
#include "NPParticleSeedLifetimeMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedSizeMOD.h"
#include "NPParticleTileSubTexMOD.h"
#include "NPParticleUniformOverLifeSizeMOD.h"
#include "NPParticleUniformSeedSizeMOD.h"

namespace NPParticleMODAppearanceTestCases {

namespace {

using modtest::Channel;
using modtest::NewParticle;

// A straight line over the whole life: Ramp(1, 0) gives 0.75 at age 0.25. Equal ends make a
// constant.
NPCurveChannel Ramp(float from, float to) {
    NPCurveChannel curve;
    NPCurveControlPoint a;
    a.key = 0.0f;
    a.value = from;
    NPCurveControlPoint b;
    b.key = 1.0f;
    b.value = to;
    curve.Append(a);
    curve.Append(b);
    return curve;
}

// ---- lifetime and rotation ----

struct LifetimeCase {
    std::vector<float> lifetimes; // one module per entry, in order
    // This is the inverse of the summed lifetimes, so 1 s and 2 s give 1/3 per second.
    float rate;                   // expected age rate; 0 means "ends at the first aging step"
};

class LifetimeTest : public ::testing::TestWithParam<LifetimeCase> {};

// Several lifetime modules act on the same particle, and each must extend the life already there
// instead of replacing it.
TEST_P(LifetimeTest, LifetimesAddUp) {
    modtest::SpriteSource source;
    NPSpriteParticle p = NewParticle();
    for (float life : GetParam().lifetimes) {
        NPParticleSeedLifetimeMOD m;
        // Equal bounds make the result independent of the random draw.
        m.mMinBaseLifetime = m.mMaxBaseLifetime = life;
        m.Born(&p, &source);
    }
    // Checked first because an infinite rate would satisfy the lower bound tested below.
    ASSERT_TRUE(std::isfinite(p.ageRate));
    if (GetParam().rate > 0.0f) {
        EXPECT_FLOAT_EQ(p.ageRate, GetParam().rate);
    } else {
        // No division by zero: the rate is finite, and the first step of any length ends the
        // particle while a step of zero leaves it unborn-young rather than NaN.
        EXPECT_GE(p.ageRate * 0.001f, 1.0f);
        EXPECT_EQ(0.0f * p.ageRate, 0.0f);
    }
}

// The last three cases sum to 0, -2 and 0 seconds. None is a usable life, so they take the branch
// for a particle that ends at once.
INSTANTIATE_TEST_SUITE_P(Cases, LifetimeTest,
                         ::testing::Values(LifetimeCase{{2.5f}, 0.4f},
                                           LifetimeCase{{1.0f, 2.0f}, 1.0f / 3.0f},
                                           LifetimeCase{{0.5f, 0.5f, 1.0f}, 0.5f}, LifetimeCase{{0.0f}, 0.0f},
                                           LifetimeCase{{-2.0f}, 0.0f}, LifetimeCase{{1.0f, -1.0f}, 0.0f}));

TEST(ParticleModLifetime, RandomLifetimeInRange) {
    modtest::SpriteSource source;
    NPParticleSeedLifetimeMOD m;
    m.mMinBaseLifetime = 1.0f;
    m.mMaxBaseLifetime = 3.0f;
    const auto u = modtest::DrawsAfterSeed(3, 1);
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    // The draw picks a lifetime, not a rate: a draw of 0.5 means 2 s and a rate of 0.5.
    EXPECT_FLOAT_EQ(p.ageRate, 1.0f / (1.0f + 2.0f * u[0]));
}

// The start angle is added to the rotation already present, here 5. With both draws at 0.5 the
// rotation is 50 and the spin 0. Swapped draws would still land inside both ranges, so only the
// exact comparison shows the order.
TEST(ParticleModRotation, StartRotationThenSpinInDrawOrder) {
    modtest::SpriteSource source;
    NPParticleSeedRotation2DMOD m;
    m.mMinInitSpin = 0.0f;
    m.mMaxInitSpin = 90.0f;
    m.mMinSpinRate = -10.0f;
    m.mMaxSpinRate = 10.0f;
    NPSpriteParticle p = NewParticle();
    p.rotation = 5.0f;
    const auto u = modtest::DrawsAfterSeed(4, 2);
    m.Born(&p, &source);
    EXPECT_FLOAT_EQ(p.rotation, 5.0f + 90.0f * u[0]);
    EXPECT_FLOAT_EQ(p.spin, -10.0f + 20.0f * u[1]);
}

// ---- colour ----

TEST(ParticleModColor, FixedColorMultipliesBaseChannels) {
    modtest::SpriteSource source;
    NPParticleFixedColorMOD m;
    m.mBaseColorR = 0.5f;
    m.mBaseColorG = 0.0f;
    m.mBaseColorB = 1.0f;
    m.mBaseColorA = 0.25f;
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    // Channels are cut down to whole numbers, not rounded.
    EXPECT_EQ(p.baseColor, 0x3F7F00FFu); // 255 x 0.25 = 63.75 -> 63; 127.5 -> 127
    EXPECT_EQ(p.color, 0xFFFFFFFFu);     // only the base colour changes at birth
}

TEST(ParticleModColor, SeedColorDrawsAlphaRedGreenBlue) {
    modtest::SpriteSource source;
    NPParticleSeedColorMOD m;
    m.mMinBaseColorR = 0.0f;
    m.mMinBaseColorG = 0.0f;
    m.mMinBaseColorB = 0.0f;
    const auto u = modtest::DrawsAfterSeed(8, 4);
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    // Draws come as alpha, red, green, blue while MultiplyColor takes alpha last, hence the
    // shifted indices.
    const uint32_t expected = NPParticleCommonSRC::MultiplyColor(0xFFFFFFFFu, u[1], u[2], u[3], u[0]);
    EXPECT_EQ(p.baseColor, expected);
    // Alpha is also worked out without MultiplyColor, so a channel mix-up shared by module and
    // helper would show. The untouched alpha bounds span 0 to 1.
    EXPECT_EQ(Channel(p.baseColor, 24), static_cast<uint32_t>(255.0f * u[0]));
}

struct FadeCase {
    float fadeBegin;
    float age;
    uint32_t alpha;
};

class OverLifeColorTest : public ::testing::TestWithParam<FadeCase> {};

// The factor stays at the maximum until fadeBegin, then falls linearly to the minimum at age 1.
// With a begin of 0.5 and age 0.75 half of the fade is done: 255 x 0.5 = 127.5, stored as 127.
TEST_P(OverLifeColorTest, FadesFromMaxToMin) {
    modtest::SpriteSource source;
    NPParticleOverLifeColorMOD m; // alpha 1 -> 0, other channels 1
    m.mFadeBeginTime = GetParam().fadeBegin;
    // Red gets the same 1 to 0 range that alpha has by default, so one expected value serves both.
    m.mMinBaseColorR = 0.0f;
    m.mMaxBaseColorR = 1.0f;
    NPSpriteParticle p = NewParticle();
    p.age = GetParam().age;
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    EXPECT_EQ(Channel(p.color, 24), GetParam().alpha);
    EXPECT_EQ(Channel(p.color, 16), GetParam().alpha); // red fades alike
    EXPECT_EQ(Channel(p.color, 8), 255u);
    // Tick may change only the frame colour; a changed base would make the fade compound from
    // frame to frame.
    EXPECT_EQ(p.baseColor, 0xFFFFFFFFu);
}

// A begin of 1 leaves a fade of zero length, which must switch from full to nothing at age 1. A
// begin of 2 lies past the life, so the fade never starts.
INSTANTIATE_TEST_SUITE_P(Cases, OverLifeColorTest,
                         ::testing::Values(FadeCase{0.0f, 0.0f, 255u}, FadeCase{0.0f, 0.5f, 127u},
                                           FadeCase{0.5f, 0.25f, 255u}, FadeCase{0.5f, 0.5f, 255u},
                                           FadeCase{0.5f, 0.75f, 127u}, FadeCase{0.5f, 1.0f, 0u},
                                           // a fade beginning at the end of the life: no NaN
                                           FadeCase{1.0f, 0.99f, 255u}, FadeCase{1.0f, 1.0f, 0u},
                                           FadeCase{2.0f, 1.0f, 255u}));

// The seed halves the base alpha to 127, and the fade scales that: 127, 63 and 0 at the three
// ages.
TEST(ParticleModColor, SeedAlphaThenOverLifeFadeFromTheBaseEachFrame) {
    modtest::SpriteSource source;
    NPParticleFixedColorMOD seed;
    seed.mBaseColorA = 0.5f;
    NPParticleOverLifeColorMOD fade;
    NPSpriteParticle p = NewParticle();
    seed.Born(&p, &source);
    EXPECT_EQ(Channel(p.baseColor, 24), 127u);
    for (float age : {0.0f, 0.5f, 1.0f}) {
        p.age = age;
        p.color = p.baseColor; // as the source does before the per-frame modules
        NPVector2 accel;
        fade.Tick(&p, &source, accel);
        EXPECT_LE(Channel(p.color, 24), 127u);
        EXPECT_EQ(p.color, NPParticleCommonSRC::MultiplyColor(p.baseColor, 1.0f, 1.0f, 1.0f, 1.0f - age))
            << age;
    }
}

// At age 0.25 red is 0.75, blue 0.25 and alpha 0.5. The green curve is left unset and must act as
// a factor of 1.
TEST(ParticleModColor, CurvesSampleAtTheAge) {
    modtest::SpriteSource source;
    NPParticleCurvedColorMOD m;
    m.mCurveR = Ramp(1.0f, 0.0f);
    m.mCurveB = Ramp(0.0f, 1.0f);
    m.mCurveA = Ramp(0.5f, 0.5f);
    NPSpriteParticle p = NewParticle();
    p.age = 0.25f;
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    EXPECT_EQ(Channel(p.color, 16), 191u); // 0.75 x 255 = 191.25
    EXPECT_EQ(Channel(p.color, 8), 255u);
    EXPECT_EQ(Channel(p.color, 0), 63u);
    EXPECT_EQ(Channel(p.color, 24), 127u);

    NPParticleCurvedAlphaMOD alpha;
    alpha.mCurveA = Ramp(1.0f, 0.0f);
    NPSpriteParticle q = NewParticle();
    // Distinct colour bytes show that the alpha curve changes the top byte alone: 255 x 0.5 gives
    // 0x7F.
    q.color = 0xFF804020u;
    q.age = 0.5f;
    alpha.Tick(&q, &source, accel);
    EXPECT_EQ(q.color, 0x7F804020u);
}

// ---- size ----

TEST(ParticleModSize, SeedSizesMultiplyBaseSize) {
    modtest::SpriteSource source;
    NPParticleSeedSizeMOD perAxis;
    perAxis.mMinBaseSizeX = 2.0f;
    perAxis.mMaxBaseSizeX = 4.0f;
    perAxis.mMinBaseSizeY = perAxis.mMaxBaseSizeY = 3.0f;
    NPParticleUniformSeedSizeMOD uniform;
    uniform.mMinBaseSize = 1.0f;
    uniform.mMaxBaseSize = 2.0f;
    const auto u = modtest::DrawsAfterSeed(9, 3);
    NPSpriteParticle p = NewParticle();
    perAxis.Born(&p, &source);
    uniform.Born(&p, &source);
    // The uniform module gets the third draw because the per-axis one uses two, even though its Y
    // bounds are equal. With all draws at 0.5, x is 3 x 1.5 = 4.5.
    const float k = 1.0f + u[2];
    EXPECT_FLOAT_EQ(p.baseSize.x, (2.0f + 2.0f * u[0]) * k);
    EXPECT_FLOAT_EQ(p.baseSize.y, 3.0f * k);
    // Birth changes the base size only; the frame size stays as it was.
    EXPECT_EQ(p.size, NPVector2(1.0f, 1.0f));
}

struct SizeFadeCase {
    float fadeBegin;
    float age;
    float factor; // for Min 5, Max 15
};

class OverLifeSizeTest : public ::testing::TestWithParam<SizeFadeCase> {};

// Sizes run from minimum to maximum, the reverse of the colour fade. The factor is 5 + 10 x (age -
// begin) / (1 - begin), held at 5 before the begin: begin 0.5 and age 0.75 give 10. The Y bounds
// of the per-axis module are pinned to 1 to show that the axes are independent.
TEST_P(OverLifeSizeTest, ScalesFromMinToMax) {
    const SizeFadeCase& c = GetParam();
    modtest::SpriteSource source;
    NPParticleOverLifeSizeMOD perAxis;
    perAxis.mFadeBeginTime = c.fadeBegin;
    perAxis.mMinBaseSizeY = 1.0f;
    perAxis.mMaxBaseSizeY = 1.0f;
    NPParticleUniformOverLifeSizeMOD uniform;
    uniform.mFadeBeginTime = c.fadeBegin;
    NPSpriteParticle p = NewParticle();
    p.size = NPVector2(2.0f, 3.0f);
    p.age = c.age;
    NPVector2 accel;
    perAxis.Tick(&p, &source, accel);
    EXPECT_FLOAT_EQ(p.size.x, 2.0f * c.factor);
    EXPECT_FLOAT_EQ(p.size.y, 3.0f);
    // The first Tick has already scaled the size, so it is set back before the uniform module
    // runs; otherwise both factors would multiply.
    p.size = NPVector2(2.0f, 3.0f);
    uniform.Tick(&p, &source, accel);
    EXPECT_FLOAT_EQ(p.size.x, 2.0f * c.factor);
    EXPECT_FLOAT_EQ(p.size.y, 3.0f * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverLifeSizeTest,
                         ::testing::Values(SizeFadeCase{0.0f, 0.0f, 5.0f}, SizeFadeCase{0.0f, 0.5f, 10.0f},
                                           SizeFadeCase{0.5f, 0.4f, 5.0f}, SizeFadeCase{0.5f, 0.75f, 10.0f},
                                           SizeFadeCase{1.0f, 0.5f, 5.0f}, SizeFadeCase{1.0f, 1.0f, 15.0f}));

// At age 0.5 the X ramp is exactly 1 and the Y curve is unset, so the first module changes
// nothing. The uniform ramp is 2 there and doubles both axes.
TEST(ParticleModSize, CurvesScaleTheFrameSize) {
    modtest::SpriteSource source;
    NPParticleCurvedSizeMOD perAxis;
    perAxis.mCurveX = Ramp(0.0f, 2.0f);
    NPParticleCurvedUniformSizeMOD uniform;
    uniform.mCurveSize = Ramp(1.0f, 3.0f);
    NPSpriteParticle p = NewParticle();
    p.size = NPVector2(4.0f, 5.0f);
    p.age = 0.5f;
    NPVector2 accel;
    perAxis.Tick(&p, &source, accel);
    EXPECT_EQ(p.size, NPVector2(4.0f, 5.0f));
    uniform.Tick(&p, &source, accel);
    EXPECT_EQ(p.size, NPVector2(8.0f, 10.0f));
}

// ---- texture ----

struct TileCase {
    float tilingU;
    float tilingV;
    int32_t tileIndex;
    float expected;
};

class TileSubTexTest : public ::testing::TestWithParam<TileCase> {};

// The highest tile is U x V - 1, so 4 x 2 tiles turn index 20 into 7. A tiling that gives less
// than one tile counts as one, which leaves only tile 0.
TEST_P(TileSubTexTest, FixedTileClampedToTheTexture) {
    const TileCase& c = GetParam();
    modtest::SpriteSource source;
    source.SetTiling(c.tilingU, c.tilingV);
    NPParticleTileSubTexMOD m;
    m.mTileIndex = c.tileIndex;
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    EXPECT_EQ(p.tileIndex, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileSubTexTest,
                         ::testing::Values(TileCase{4.0f, 2.0f, 5, 5.0f}, TileCase{4.0f, 2.0f, 7, 7.0f},
                                           TileCase{4.0f, 2.0f, 20, 7.0f}, TileCase{1.0f, 1.0f, 3, 0.0f},
                                           TileCase{0.5f, 1.0f, 3, 0.0f},  // below one tile
                                           TileCase{-4.0f, 2.0f, 3, 0.0f}, // negative tiling
                                           TileCase{0.0f, 0.0f, -1, 0.0f}));

// With its index left at the default, the module picks a tile at random. The fixed seed makes the
// run repeatable, and 400 births are plenty to meet all 8 tiles.
TEST(ParticleModTexture, RandomTileCoversAllTilesAndStaysInRange) {
    modtest::SpriteSource source;
    source.SetTiling(4.0f, 2.0f);
    NPParticleTileSubTexMOD m;
    srand(77);
    std::set<float> seen;
    for (int i = 0; i < 400; ++i) {
        NPSpriteParticle p = NewParticle();
        m.Born(&p, &source);
        ASSERT_GE(p.tileIndex, 0.0f);
        ASSERT_LE(p.tileIndex, 7.0f);
        // The index is a float but must hold a whole number, never a position between two tiles.
        ASSERT_EQ(p.tileIndex, std::floor(p.tileIndex));
        seen.insert(p.tileIndex);
    }
    EXPECT_EQ(seen.size(), 8u);
}

struct FlipCase {
    bool loop;
    float t;
    float tile;
};

class FlipbookTest : public ::testing::TestWithParam<FlipCase> {};

// The module has to recover seconds as age / ageRate. At 10 frames a second from tile 2, 0.55 s is
// 5 frames and tile 7; at 0.65 s the loop wraps 8 to 0, while without looping the last tile stays.
// The other times sit mid-frame, so float rounding cannot tip them into a neighbouring frame.
TEST_P(FlipbookTest, StepsThroughTilesAtTheFrameRate) {
    const FlipCase& c = GetParam();
    modtest::SpriteSource source;
    source.SetTiling(4.0f, 2.0f);
    NPParticleFlipbookUVMOD m;
    m.mFramerate = 10.0f;
    m.mStartTile = 2;
    m.mLoop = c.loop;
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    EXPECT_EQ(p.tileIndex, 2.0f);
    p.ageRate = 0.25f; // 4 s of life
    p.age = c.t * 0.25f;
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    EXPECT_EQ(p.tileIndex, c.tile);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlipbookTest,
                         ::testing::Values(FlipCase{true, 0.05f, 2.0f}, FlipCase{true, 0.15f, 3.0f},
                                           FlipCase{true, 0.55f, 7.0f}, FlipCase{true, 0.65f, 0.0f},
                                           FlipCase{true, 0.75f, 1.0f}, FlipCase{true, 0.85f, 2.0f},
                                           FlipCase{false, 0.45f, 6.0f}, FlipCase{false, 0.55f, 7.0f},
                                           FlipCase{false, 3.0f, 7.0f}));

TEST(ParticleModTexture, FlipbookEdgeSettingsStayDefined) {
    modtest::SpriteSource source;
    NPVector2 accel;
    NPParticleFlipbookUVMOD m;
    m.mStartTile = 3;
    // A particle that does not age has animation time 0.
    source.SetTiling(4.0f, 1.0f);
    NPSpriteParticle p = NewParticle();
    // An age rate of zero must not be divided by when the time is worked out; the start tile is
    // shown.
    m.Tick(&p, &source, accel);
    EXPECT_EQ(p.tileIndex, 3.0f);
    // Zero tiles: one tile (no remainder by zero).
    source.SetTiling(0.0f, 3.0f);
    p.ageRate = 1.0f;
    p.age = 0.5f;
    // The start tile 3 is out of range here and wraps to tile 0 of the single tile.
    m.Tick(&p, &source, accel);
    EXPECT_EQ(p.tileIndex, 0.0f);
    // Negative frame rate counts no frames.
    source.SetTiling(4.0f, 1.0f);
    m.mFramerate = -24.0f;
    // Counted literally, 0.5 s at -24 would be 12 frames back from tile 3, a negative index; the
    // start tile must stay instead.
    m.Tick(&p, &source, accel);
    EXPECT_EQ(p.tileIndex, 3.0f);
}

struct ScrollCase {
    bool loop;
    float t;
    NPVector2 offset;
};

class ScrollTest : public ::testing::TestWithParam<ScrollCase> {};

// The offset is speed times seconds. Looping lets it grow without wrapping, so 6 s give 3.0 and
// 1.5. Without looping each axis stops at 1 by itself: at 2 s U has arrived while V is still at
// 0.5.
TEST_P(ScrollTest, OffsetGrowsWithTime) {
    const ScrollCase& c = GetParam();
    modtest::SpriteSource source;
    NPParticleScrollAnimMOD m;
    m.mSpeedU = 0.5f;
    m.mSpeedV = 0.25f;
    m.mLoop = c.loop;
    NPSpriteParticle p = NewParticle();
    // An eighth is exact in binary, so age / ageRate returns the case's time without rounding
    // error.
    p.ageRate = 0.125f;
    p.age = c.t * 0.125f;
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    EXPECT_FLOAT_EQ(p.texOffset.x, c.offset.x);
    EXPECT_FLOAT_EQ(p.texOffset.y, c.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollTest,
                         ::testing::Values(ScrollCase{true, 1.0f, NPVector2(0.5f, 0.25f)},
                                           ScrollCase{true, 6.0f, NPVector2(3.0f, 1.5f)},
                                           ScrollCase{false, 1.0f, NPVector2(0.5f, 0.25f)},
                                           ScrollCase{false, 2.0f, NPVector2(1.0f, 0.5f)},
                                           ScrollCase{false, 6.0f, NPVector2(1.0f, 1.0f)}));

// Texture modules may be attached to a source that is not a sprite source, whose particles are
// plain NPCommonParticle objects. Born and Tick must then leave the particle's age and position
// unchanged.
TEST(ParticleModTexture, OtherSourcesAreLeftAlone) {
    modtest::PlainSource source;
    NPCommonParticle p;
    p.ageRate = 1.0f;
    p.age = 0.5f;
    const NPCommonParticle before = p;
    NPVector2 accel;
    NPParticleTileSubTexMOD tile;
    tile.mTileIndex = 3;
    tile.Born(&p, &source);
    NPParticleFlipbookUVMOD flip;
    flip.Born(&p, &source);
    flip.Tick(&p, &source, accel);
    NPParticleScrollAnimMOD scroll;
    // A speed other than zero gives the module a real offset to apply, so doing nothing is not
    // just the result of standing still.
    scroll.mSpeedU = 1.0f;
    scroll.Tick(&p, &source, accel);
    EXPECT_EQ(p.age, before.age);
    EXPECT_EQ(p.position, before.position);
}

} // namespace

} // namespace NPParticleMODAppearanceTestCases
