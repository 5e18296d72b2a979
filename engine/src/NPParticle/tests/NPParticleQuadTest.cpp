// The quads a sprite source hands to the batcher: corner positions, texture coordinates, colours
// and render state, read back exactly and compared with values worked out by hand from the
// source's settings. Quads list the image's corners top-left, bottom-right, bottom-left,
// top-right; y points down, so a positive angle turns clockwise on screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NPMathWrap.h"
#include "NPParticleDrawFixture.h"
#include "NPParticleFixedColorMOD.h"
#include "NPParticleFlipbookUVMOD.h"
#include "NPParticleScrollAnimMOD.h"
#include "NPParticleSeedAccelMOD.h"
#include "NPParticleSeedLocationMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleTileSubTexMOD.h"
#include "NPQuaternion.h"

namespace NPParticleQuadTestCases {

using namespace particletest;

namespace {

struct Point {
    float x, y;
};

// Corner positions in the batcher's order: top-left, bottom-right, bottom-left, top-right of the
// image, wherever the quad's rotation takes them.
struct Corners {
    Point tl, br, bl, tr;
};

// An axis-aligned quad from its top-left corner and size.
Corners Box(float left, float top, float w, float h) {
    return Corners{{left, top}, {left + w, top + h}, {left, top + h}, {left + w, top}};
}

// The half-degree sine tables leave rotated corners a little off the exact values.
constexpr float kPositionTolerance = 1e-3f;

void ExpectCorners(const Vertex* quad, const Corners& want) {
    const Point points[4] = {want.tl, want.br, want.bl, want.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad[i].x, points[i].x, kPositionTolerance) << "vertex " << i;
        EXPECT_NEAR(quad[i].y, points[i].y, kPositionTolerance) << "vertex " << i;
    }
}

// Texture coordinates spanning [u0, u1] x [v0, v1], the image upright on its corners.
void ExpectTexCoords(const Vertex* quad, float u0, float v0, float u1, float v1) {
    const Point want[4] = {{u0, v0}, {u1, v1}, {u0, v1}, {u1, v0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[i].u, want[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].v, want[i].y) << "vertex " << i;
    }
}

NPQuaternion AboutZ(float degrees) {
    NPQuaternion rotation;
    rotation.FmAxisAngle(0.0f, 0.0f, 1.0f, degrees * NPMathWrap::PI / 180.0f);
    return rotation;
}

// Names the cases of a table after their `name` field.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class ParticleQuadTest : public ParticleDrawing {
protected:
    // The fixture's source moved into a sub-effect, which replaces the fixture's effect.
    NPParticleSubSFX& MoveIntoSubEffect() {
        auto sub = std::make_unique<NPParticleSubSFX>();
        NPParticleSubSFX& ref = *sub;
        EXPECT_TRUE(sub->Attach(mEffect->Detach(mSource), -1));
        mEffect = std::move(sub);
        return ref;
    }
};

} // namespace

// ---- blend modes ----

struct BlendCase {
    uint32_t mode;
    uint32_t srcABM;
    uint32_t dstABM;
};

class ParticleBlendTest : public ParticleQuadTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(ParticleBlendTest, QuadsCarryTheModesBlendCodes) {
    const BlendCase& c = GetParam();
    mSource->SetBlendMode(c.mode);
    BornAndAged(0.25f);
    const DrawnPack pack = DrawPack();
    EXPECT_EQ(pack.srcABM, c.srcABM);
    EXPECT_EQ(pack.dstABM, c.dstABM);
    // Texture times vertex colour, linear filtering, the source's texture, as quads.
    EXPECT_EQ(pack.texMode, 1u);
    EXPECT_EQ(pack.filter, 1u);
    EXPECT_EQ(pack.texID, mSource->GetTextureID());
    EXPECT_EQ(pack.kind, NP2DSRenderStep::KindQuad);
    ASSERT_EQ(pack.QuadCount(), 1u);
    for (const Vertex& v : pack.vertices) {
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.g, 255);
        EXPECT_EQ(v.b, 255);
        EXPECT_EQ(v.a, 255);
    }
}

// Codes of the batcher: 1 one, 2 zero, 3 source alpha, 8 one minus source colour, 10 one minus
// source alpha.
INSTANTIATE_TEST_SUITE_P(Modes, ParticleBlendTest,
                         ::testing::Values(BlendCase{0, 3, 1},   // additive
                                           BlendCase{1, 3, 10},  // alpha
                                           BlendCase{2, 1, 8},   // screen
                                           BlendCase{3, 1, 2})); // replace

// ---- tiles, flipbook and scrolling ----

struct TileCase {
    const char* name;
    float tilingU, tilingV;
    // Atlas rectangle of the 64 x 32 sheet in pixels (left, top, width, height), or all 0.
    float atlas[4];
    std::unique_ptr<NPParticleMOD> (*module)();
    float age; // seconds lived when drawn (the life is 1 s)
    float u0, v0, u1, v1;
};

std::unique_ptr<NPParticleMOD> TileFive() {
    auto module = std::make_unique<NPParticleTileSubTexMOD>();
    module->mTileIndex = 5;
    return module;
}

// 10 tiles a second from tile 6.
std::unique_ptr<NPParticleMOD> Flipbook(bool loop) {
    auto module = std::make_unique<NPParticleFlipbookUVMOD>();
    module->mFramerate = 10.0f;
    module->mStartTile = 6;
    module->mLoop = loop;
    return module;
}
std::unique_ptr<NPParticleMOD> FlipbookLooping() {
    return Flipbook(true);
}
std::unique_ptr<NPParticleMOD> FlipbookOnce() {
    return Flipbook(false);
}

std::unique_ptr<NPParticleMOD> Scroll() {
    auto module = std::make_unique<NPParticleScrollAnimMOD>();
    module->mSpeedU = 0.5f;
    module->mSpeedV = 0.25f;
    return module;
}

class ParticleTileTest : public ParticleQuadTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(ParticleTileTest, QuadShowsItsPartOfTheUsedRectangle) {
    const TileCase& c = GetParam();
    spritetest::TextureDescs()["Sheet"] = {64, 32, false};
    ASSERT_TRUE(mSource->SetTexture("Texture/Particle/Sheet.png"));
    mSource->SetTexAtlas(c.atlas[0], c.atlas[1], c.atlas[2], c.atlas[3]);
    mSource->SetTiling(c.tilingU, c.tilingV);
    mSource->Attach(c.module(), -1);
    BornAndAged(c.age);
    const DrawnPack pack = DrawPack();
    ASSERT_EQ(pack.QuadCount(), 1u);
    ExpectTexCoords(pack.vertices.data(), c.u0, c.v0, c.u1, c.v1);
    ExpectCorners(pack.vertices.data(), Box(80.0f, 80.0f, 40.0f, 40.0f));
}

// Tiles are numbered row by row from the top left: with 4 x 2 tiles a tile is 1/4 wide and 1/2
// high, tile 5 is the second column of the second row. The atlas rectangle (16, 8, 32, 16) of the
// 64 x 32 sheet is u 0.25..0.75, v 0.25..0.75. A flipbook at 10 tiles a second starting on tile 6
// has moved on 3 tiles at 0.35 s: tile 9, which is tile 1 when looping and the last tile, 7, when
// not. A scroll of (0.5, 0.25) a second is at (0.2, 0.1) after 0.4 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleTileTest,
    ::testing::Values(
        TileCase{"Tile5Of4x2", 4, 2, {}, TileFive, 0.25f, 0.25f, 0.5f, 0.5f, 1},
        TileCase{"Tile5Of4x2InAtlas", 4, 2, {16, 8, 32, 16}, TileFive, 0.25f, 0.375f, 0.5f, 0.5f, 0.75f},
        TileCase{"FlipbookLoopsPastTheLastTile", 4, 2, {}, FlipbookLooping, 0.35f, 0.25f, 0, 0.5f, 0.5f},
        TileCase{"FlipbookOnceHoldsTheLastTile", 4, 2, {}, FlipbookOnce, 0.35f, 0.75f, 0.5f, 1, 1},
        TileCase{"ScrollShiftsTheWholeRectangle", 4, 2, {}, Scroll, 0.4f, 0.2f, 0.1f, 1.2f, 1.1f},
        TileCase{"OneTileIgnoresTheTileIndex", 1, 1, {}, TileFive, 0.25f, 0, 0, 1, 1},
        TileCase{"OneTileIgnoresTheScroll", 1, 1, {}, Scroll, 0.4f, 0, 0, 1, 1},
        TileCase{"OneTileShowsTheAtlas", 1, 1, {16, 8, 32, 16}, TileFive, 0.25f, 0.25f, 0.25f, 0.75f, 0.75f}),
    CaseName<TileCase>);

// ---- rotation ----

struct RotationCase {
    const char* name;
    float rotation; // degrees at birth
    float spin;     // degrees per second
    Corners want;
};

class ParticleRotationTest : public ParticleQuadTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(ParticleRotationTest, TurnsTheQuadAboutThePosition) {
    const RotationCase& c = GetParam();
    mSource->Attach(SizeFactor(1.0f, 0.5f), -1); // 40 wide, 20 high
    auto rotation = std::make_unique<NPParticleSeedRotation2DMOD>();
    rotation->mMinInitSpin = c.rotation;
    rotation->mMaxInitSpin = c.rotation;
    rotation->mMinSpinRate = c.spin;
    rotation->mMaxSpinRate = c.spin;
    mSource->Attach(std::move(rotation), -1);
    BornAndAged(0.5f);
    const DrawnPack pack = DrawPack();
    ASSERT_EQ(pack.QuadCount(), 1u);
    ExpectCorners(pack.vertices.data(), c.want);
    // The texture stays on the image's corners.
    ExpectTexCoords(pack.vertices.data(), 0.0f, 0.0f, 1.0f, 1.0f);
}

// The 40 x 20 quad centred on (100, 100). A quarter turn clockwise takes the image's top-left
// corner (-20, -10) to (10, -20), to the top right of the turned quad; a turn the other way to
// (-10, 20). Angles wrap in whole turns, and spin turns the quad by spin x age in seconds.
const Corners kUpright = Box(80, 90, 40, 20);
const Corners kQuarterClockwise{{110, 80}, {90, 120}, {90, 80}, {110, 120}};
const Corners kQuarterAnticlockwise{{90, 120}, {110, 80}, {110, 120}, {90, 80}};
const Corners kHalfTurn{{120, 110}, {80, 90}, {120, 90}, {80, 110}};

INSTANTIATE_TEST_SUITE_P(Cases, ParticleRotationTest,
                         ::testing::Values(RotationCase{"None", 0, 0, kUpright},
                                           RotationCase{"QuarterClockwise", 90, 0, kQuarterClockwise},
                                           RotationCase{"QuarterAnticlockwise", -90, 0,
                                                        kQuarterAnticlockwise},
                                           RotationCase{"Half", 180, 0, kHalfTurn},
                                           RotationCase{"OneAndAQuarter", 450, 0, kQuarterClockwise},
                                           RotationCase{"ThreeQuartersBack", -270, 0, kQuarterClockwise},
                                           RotationCase{"SpinHalfASecond", 0, 180, kQuarterClockwise}),
                         CaseName<RotationCase>);

// ---- origin ----

struct OriginCase {
    uint32_t origin;
    float left, top; // of the 40 x 20 quad, the particle being at (100, 100)
};

class ParticleOriginTest : public ParticleQuadTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(ParticleOriginTest, PlacesThePositionOnTheQuad) {
    const OriginCase& c = GetParam();
    mSource->Attach(SizeFactor(1.0f, 0.5f), -1);
    mSource->SetOrigin(c.origin);
    BornAndAged(0.25f);
    const DrawnPack pack = DrawPack();
    ASSERT_EQ(pack.QuadCount(), 1u);
    ExpectCorners(pack.vertices.data(), Box(c.left, c.top, 40, 20));
}

// Origin is row x 3 + column of the point on the quad where the particle sits: 0 top-left (the
// quad right of and below the position), 8 bottom-right (left of and above), 4 and anything
// unknown the centre.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleOriginTest,
                         ::testing::Values(OriginCase{0, 100, 100}, OriginCase{2, 60, 100},
                                           OriginCase{4, 80, 90}, OriginCase{6, 100, 80},
                                           OriginCase{8, 60, 80}, OriginCase{9, 80, 90}));

// ---- coordinate modes ----

struct ModeCase {
    const char* name;
    uint32_t xformMode;
    bool subEffect;
    float effectScale;
    float sourceScale; // the source's "Scale" setting
    Corners want;
};

class ParticleModeTest : public ParticleQuadTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ParticleModeTest, WorldModeTurnsMotionAtBirthLocalModeDrawsThroughTheEffect) {
    const ModeCase& c = GetParam();
    auto location = std::make_unique<NPParticleSeedLocationMOD>();
    location->mMinBaseLocationX = location->mMaxBaseLocationX = 10.0f;
    mSource->Attach(std::move(location), -1);
    auto velocity = std::make_unique<NPParticleSeedVelocityMOD>();
    velocity->mMinBaseVelocityX = velocity->mMaxBaseVelocityX = 20.0f;
    velocity->mMinBaseVelocityY = velocity->mMaxBaseVelocityY = 0.0f;
    mSource->Attach(std::move(velocity), -1);
    auto accel = std::make_unique<NPParticleSeedAccelMOD>();
    accel->mMinBaseAccelX = accel->mMaxBaseAccelX = 0.0f;
    accel->mMinBaseAccelY = accel->mMaxBaseAccelY = 40.0f;
    mSource->Attach(std::move(accel), -1);
    mSource->SetXFormMode(c.xformMode);
    mSource->SetScale(c.sourceScale);
    if (c.subEffect) {
        MoveIntoSubEffect(); // its parent matrix stays the identity
    }
    NPTransform& transform = mEffect->GetLocalTransform();
    transform.SetTranslation(NPVector3(100.0f, 50.0f, 0.0f));
    transform.SetRotation(AboutZ(90.0f));
    transform.SetScale(NPVector3(c.effectScale, c.effectScale, 1.0f));
    BornAndAged(0.5f);
    const DrawnPack pack = DrawPack();
    ASSERT_EQ(pack.QuadCount(), 1u);
    ExpectCorners(pack.vertices.data(), c.want);
}

// The effect stands at (100, 50) turned a quarter clockwise; the particle is born at (10, 0)
// moving (20, 0) and accelerating (0, 40), and is drawn after 0.5 s, a 40 x 40 quad.
// - Local mode: it moves in the effect's space to (20, 10) at (20, 20) a second and is drawn
//   through the effect's matrix, (x, y) -> (100 - y, 50 + x): centred on (90, 70), turned with the
//   effect, so the image's top-left corner (0, -10) lies at (110, 50).
// - World mode: born into world space at (100, 60) moving (0, 20) and accelerating (-40, 0), it
//   reaches (90, 70) and is drawn upright. With the effect scaled by 4 and the source's Scale 0.5,
//   everything given at birth doubles (place, speed, acceleration, size) but the turn does not
//   scale it again: born at (100, 70), moving (0, 40), accelerating (-80, 0), it reaches (80, 90),
//   80 wide. Scale is for world mode only: in local mode it changes nothing.
// - A mode other than 0 and 1 spawns as local mode and draws as world mode: the particle reaches
//   (20, 10) in the effect's space and is drawn there, untransformed.
// - World mode in a sub-effect: the particle also takes the effect's angle, so it is drawn turned.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleModeTest,
    ::testing::Values(ModeCase{"Local", 0, false, 1, 3, {{110, 50}, {70, 90}, {70, 50}, {110, 90}}},
                      ModeCase{"World", 1, false, 1, 1, Box(70, 50, 40, 40)},
                      ModeCase{"WorldScaled", 1, false, 4, 0.5f, Box(40, 50, 80, 80)},
                      ModeCase{"OtherModeSpawnsLocalDrawsWorld", 2, false, 1, 1, Box(0, -10, 40, 40)},
                      ModeCase{
                          "WorldInSubEffect", 1, true, 1, 1, {{110, 50}, {70, 90}, {70, 50}, {110, 90}}}),
    CaseName<ModeCase>);

// ---- sub-effects ----

TEST_F(ParticleQuadTest, SubEffectMultipliesItsColourAndDrawsThroughItsParentMatrixLast) {
    NPParticleSubSFX& sub = MoveIntoSubEffect();
    sub.GetLocalTransform().SetTranslation(NPVector3(10.0f, 0.0f, 0.0f));
    // A quarter turn clockwise, then (100, 50): (x, y) -> (100 - y, 50 + x).
    NPMatrix4x4 parent;
    parent.m[0] = 0.0f;
    parent.m[1] = 1.0f;
    parent.m[4] = -1.0f;
    parent.m[5] = 0.0f;
    parent.m[12] = 100.0f;
    parent.m[13] = 50.0f;
    sub.SetParentMatrix(parent);
    sub.SetColor(0.5f, 0.25f, 0.1f, 0.7f);
    BornAndAged(0.25f);
    // Each white channel: 255 / 255 x factor x 255, truncated: 127.5, 63.75, 25.5, 178.5. The
    // second frame multiplies the base colour anew rather than the first frame's result.
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1) {
            mEffect->Update(0.25f);
        }
        const DrawnPack pack = DrawPack();
        ASSERT_EQ(pack.QuadCount(), 1u);
        for (const Vertex& v : pack.vertices) {
            EXPECT_EQ(v.r, 127) << "frame " << frame;
            EXPECT_EQ(v.g, 63) << "frame " << frame;
            EXPECT_EQ(v.b, 25) << "frame " << frame;
            EXPECT_EQ(v.a, 178) << "frame " << frame;
        }
        // The effect's own transform first, (x, y) -> (x + 10, y), then the parent matrix: the
        // corner (-20, -20) goes to (-10, -20) and then to (120, 40).
        ExpectCorners(pack.vertices.data(), {{120, 40}, {80, 80}, {80, 40}, {120, 80}});
    }
}

namespace {

// One particle of 10 x 10 living 1 s, blended by alpha, on its own texture.
const char* const kChildEffect = R"(<NPParticleSpriteSRC>
    <SpawnRate>0</SpawnRate>
    <MinExtraBrust>1</MinExtraBrust>
    <MaxExtraBrust>1</MaxExtraBrust>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573"><MinBaseLifetime>1</MinBaseLifetime><MaxBaseLifetime>1</MaxBaseLifetime></MOD>
    <MOD Type="NPParticleUniformSeedSizeMOD" Hash="332080196"><MinBaseSize>10</MinBaseSize><MaxBaseSize>10</MaxBaseSize></MOD>
    <BlendMode>1</BlendMode>
    <BaseTexel>Texture/Particle/Glow.png</BaseTexel>
</NPParticleSpriteSRC>)";

class ParticleChildDrawTest : public ParticleQuadTest, public ::testing::WithParamInterface<bool> {
protected:
    // Outlives the effect, whose particles' child effects are copies of it.
    NPParticleSubSFX mChildProto;
};

} // namespace

TEST_P(ParticleChildDrawTest, ChildQuadsComeFirstAndTakeTheParticlesColourWhenPassedOn) {
    const bool passOn = GetParam();
    spritetest::TextureDescs()["Glow"] = {8, 8, false};
    Write("Particle/Child.particle", kChildEffect);
    ASSERT_TRUE(mChildProto.LoadFromXML("Particle/Child.particle"));
    mSource->SetChildPrototype(&mChildProto);
    mSource->SetPassOnColor(passOn);
    auto colour = std::make_unique<NPParticleFixedColorMOD>();
    colour->mBaseColorR = 0.5f;
    colour->mBaseColorG = 0.25f;
    colour->mBaseColorB = 0.1f;
    colour->mBaseColorA = 0.7f;
    mSource->Attach(std::move(colour), -1);
    // Born; its child effect takes its first step (and spawns); the child's particle ages.
    mEffect->Active();
    for (int i = 0; i < 3; ++i) {
        mEffect->Update(0.25f);
    }
    const std::vector<DrawnPack> packs = DrawPacks(*mEffect);
    ASSERT_EQ(packs.size(), 2u);

    const DrawnPack& child = packs[0];
    EXPECT_EQ(child.texID, static_cast<const NPParticleSpriteSRC*>(mChildProto.GetSource(0))->GetTextureID())
        << "child effects draw first";
    EXPECT_EQ(child.srcABM, 3u);
    EXPECT_EQ(child.dstABM, 10u);
    ASSERT_EQ(child.QuadCount(), 1u);
    // Centred on its particle at (100, 100). The particle's colour (white times the fixed colour:
    // 127, 63, 25, 178) passed on as channel / 255 multiplies the child's white particle back to
    // the same bytes; without it the child stays white.
    ExpectCorners(child.vertices.data(), Box(95, 95, 10, 10));
    for (const Vertex& v : child.vertices) {
        EXPECT_EQ(v.r, passOn ? 127 : 255);
        EXPECT_EQ(v.g, passOn ? 63 : 255);
        EXPECT_EQ(v.b, passOn ? 25 : 255);
        EXPECT_EQ(v.a, passOn ? 178 : 255);
    }

    const DrawnPack& parent = packs[1];
    EXPECT_EQ(parent.texID, mSource->GetTextureID());
    ASSERT_EQ(parent.QuadCount(), 1u);
    ExpectCorners(parent.vertices.data(), Box(80, 80, 40, 40));
    EXPECT_EQ(parent.vertices[0].r, 127);
    EXPECT_EQ(parent.vertices[0].a, 178);
    mEffect.reset();
}

INSTANTIATE_TEST_SUITE_P(PassOnColor, ParticleChildDrawTest, ::testing::Bool());

} // namespace NPParticleQuadTestCases
