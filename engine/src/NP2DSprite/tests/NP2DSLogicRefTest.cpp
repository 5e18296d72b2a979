/*
 * Checks the logic node, which takes its shape from the cell size of the scene layer holding it: a
 * diamond touching the middles of the cell's sides. Hit tests run on computed matrices, with the
 * layer's CalFinalM called before the node's, or after a Render that has done that work. Further
 * tests cover mirrored placements, nodes without a scene layer, the colour chosen for each kind,
 * cloning, and the pixels drawn. Nodes are created with new, handed to their parent and not
 * deleted here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "NP2DSLogicRef.h"
#include "NP2DSSceneLayer.h"
#include "NP2DSSpriteFixture.h"

namespace NP2DSLogicRefTestCases {

namespace {

struct HitCase {
    uint16_t cellW;
    uint16_t cellH;
    int32_t x;
    int32_t y;
    bool inside;
};

class LogicHitTest : public ::testing::TestWithParam<HitCase> {};

// A logic node at the origin of a layer at the origin, both under the identity.
TEST_P(LogicHitTest, DiamondOfTheCell) {
    const HitCase& c = GetParam();
    NP2DSSceneLayer layer(0, 1, 1, c.cellW, c.cellH, nullptr);
    auto* logic = new NP2DSLogicRef(nullptr);
    layer.AddSceneChild(logic);
    // The layer goes first because its matrix takes part in the node's hit test even though the
    // node is passed the identity, as the mirrored layer case further down shows.
    layer.CalFinalM(NPMatrix4x4::Identity);
    logic->CalFinalM(NPMatrix4x4::Identity);
    EXPECT_EQ(logic->WasPointInside(c.x, c.y), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Cells, LogicHitTest,
                         ::testing::Values(HitCase{64, 32, 32, 16, true},  // centre
                                           HitCase{64, 32, 0, 0, false},   // cell corner
                                           HitCase{64, 32, 0, 16, true},   // left tip, on the edge
                                           HitCase{64, 32, 64, 16, true},  // right tip
                                           HitCase{64, 32, 32, 0, true},   // top tip
                                           HitCase{64, 32, 32, 32, true},  // bottom tip
                                           HitCase{64, 32, 16, 8, true},   // middle of an edge
                                           HitCase{64, 32, 15, 7, false},  // just outside it
                                           HitCase{64, 32, 65, 16, false}, // past the right tip
                                           HitCase{63, 32, 31, 0, true},   // odd width: top tip at 31
                                           HitCase{63, 32, 32, 0, false},
                                           HitCase{0, 0, 0, 0, false})); // an empty cell has no shape

// Mirrored placements reverse the corners' winding; the diamond must still be hit.
struct MirrorCase {
    const char* what;
    uint8_t flips;
    NPVector3 scale;
    NPVector3 layerScale;
    // Both x values are tested at y = 16, the row through the centre, where the diamond is widest.
    int32_t inX;
    int32_t outX;
};

class LogicMirrorTest : public ::testing::TestWithParam<MirrorCase> {};

// The node sits 100 to the right, so the plain diamond spans x 100 to 164 with its centre at 132.
// Mirroring the node about its own origin gives 36 to 100, centre 68. Mirroring the layer negates
// the final x, giving -132.
TEST_P(LogicMirrorTest, MirroredNodeStillHits) {
    const MirrorCase& c = GetParam();
    NP2DSSceneLayer layer(0, 1, 1, 64, 32, nullptr);
    layer.SetWorldScale(c.layerScale);
    auto* logic = new NP2DSLogicRef(nullptr);
    logic->SetWorldTrans(NPVector3(100, 0, 0));
    logic->SetWorldFlips(c.flips);
    logic->SetWorldScale(c.scale);
    layer.AddSceneChild(logic);
    layer.CalFinalM(NPMatrix4x4::Identity);
    logic->CalFinalM(NPMatrix4x4::Identity);
    EXPECT_TRUE(logic->WasPointInside(c.inX, 16)) << c.what;
    EXPECT_FALSE(logic->WasPointInside(c.outX, 16)) << c.what;
    // No case mirrors y, so the diamond stays in rows 0 to 32 and a point above it must miss. A
    // winding check that accepted everything would fail here.
    EXPECT_FALSE(logic->WasPointInside(c.inX, -10)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Mirrors, LogicMirrorTest,
    ::testing::Values(MirrorCase{"plain", 0, {1, 1, 1}, {1, 1, 1}, 132, 68},
                      MirrorCase{"flip x", NP2DSTransRef::kFlipX, {1, 1, 1}, {1, 1, 1}, 68, 132},
                      MirrorCase{"negative scale", 0, {-1, 1, 1}, {1, 1, 1}, 68, 132},
                      MirrorCase{"mirrored layer", 0, {1, 1, 1}, {-1, 1, 1}, -132, 132}));

TEST(LogicRefTest, OutsideASceneLayerItHasNoShape) {
    NP2DSLogicRef alone(nullptr);
    alone.CalFinalM(NPMatrix4x4::Identity);
    EXPECT_FALSE(alone.WasPointInside(0, 0));
    EXPECT_EQ(alone.GetOrignBounding(), NPRect::Empty);

    // A parent that isn't a scene layer has no cell size to offer, so the node stays empty. The
    // point tested would be the centre of a 64 x 32 cell.
    NP2DSTransRef plain(nullptr);
    auto* logic = new NP2DSLogicRef(nullptr);
    plain.AddChild(logic);
    logic->CalFinalM(NPMatrix4x4::Identity);
    EXPECT_FALSE(logic->WasPointInside(32, 16));
    EXPECT_EQ(logic->GetOrignBounding(), NPRect::Empty);

    NP2DSSceneLayer layer(0, 1, 1, 64, 32, nullptr);
    auto* inLayer = new NP2DSLogicRef(nullptr);
    layer.AddSceneChild(inLayer);
    // The bounding rectangle is the whole cell, not the diamond, and is available without
    // CalFinalM.
    EXPECT_EQ(inLayer->GetOrignBounding(), NPRect(0, 0, 64, 32));
}

TEST(LogicRefTest, KindColours) {
    const NPColor expected[] = {{1, 0, 0, 0.5f},    {0, 1, 0, 0.5f}, {0, 0, 1, 0.5f},    {1, 1, 0, 0.5f},
                                {0, 1, 1, 0.5f},    {1, 0, 1, 0.5f}, {0.5f, 0, 0, 0.5f}, {0, 0.5f, 0, 0.5f},
                                {0, 0, 0.5f, 0.5f}, {1, 1, 1, 0.5f}};
    for (uint32_t kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(NP2DSLogicRef::KindColor(kind), expected[kind]) << kind;
    }
    // Kinds from 10 upwards share opaque black, while the ten listed ones are half transparent.
    // The largest 32-bit value guards against indexing beyond the colours.
    EXPECT_EQ(NP2DSLogicRef::KindColor(10), NPColor::Black);
    EXPECT_EQ(NP2DSLogicRef::KindColor(12), NPColor(0, 0, 0, 1));
    EXPECT_EQ(NP2DSLogicRef::KindColor(0xFFFFFFFFu), NPColor::Black);
}

TEST(LogicRefTest, CloneCopiesTheKind) {
    NP2DSLogicRef source(nullptr);
    source.SetLogic(7);
    source.SetWorldTrans(NPVector3(3, 4, 0));
    source.SetGridCell(1, 2);
    NP2DSLogicRef copy(nullptr);
    // Neither node has a parent, so the kind, translation and grid cell can come only from the
    // source. The row is the first argument of SetGridCell.
    copy.Clone(&source);
    EXPECT_EQ(copy.GetLogic(), 7u);
    EXPECT_EQ(copy.GetWorldTrans(), NPVector3(3, 4, 0));
    EXPECT_EQ(copy.GetGridRow(), 1);
}

// The target's alpha also takes the blend, so only the colour channels are compared.
bool NearRgb(const spritetest::Pixel& p, uint8_t r, uint8_t g, uint8_t b) {
    // Both alphas are set to 255 so they always match; each colour channel may differ by 3 for
    // rounding in the blend.
    return spritetest::Near({p.r, p.g, p.b, 255}, {r, g, b, 255}, 3);
}

// Drawing: a layer with cells of 64 x 32 at (16, 16) over a cleared target.
class LogicDrawTest : public spritetest::SpriteDrawing {
protected:
    // The result belongs to the tree under mLayer, so use it only while that layer lives; another
    // call replaces the layer.
    NP2DSLogicRef* MakeLogic(uint32_t kind) {
        mLayer = std::make_unique<NP2DSSceneLayer>(0, 1, 1, 64, 32, nullptr);
        mLayer->SetWorldTrans(NPVector3(16, 16, 0));
        auto* logic = new NP2DSLogicRef(nullptr);
        logic->SetLogic(kind);
        mLayer->AddSceneChild(logic);
        return logic;
    }
    std::unique_ptr<NP2DSSceneLayer> mLayer;
};

TEST_F(LogicDrawTest, FillsTheDiamondInTheKindColour) {
    MakeLogic(1);
    mLayer->Render();
    Flush();
    // Half green over black.
    EXPECT_TRUE(NearRgb(At(48, 32), 0, 128, 0)) << spritetest::Show(At(48, 32));
    EXPECT_TRUE(spritetest::Near(At(20, 20), {0, 0, 0, 255})) << "the cell corner stays clear";
    EXPECT_TRUE(spritetest::Near(At(100, 32), {0, 0, 0, 255}));
    ASSERT_TRUE(mLayer->GetChild(0)->IsVisible());
    auto* logic = static_cast<NP2DSLogicRef*>(mLayer->GetChild(0));
    // No CalFinalM is called in this test: Render has left the matrices that the hit test needs.
    EXPECT_TRUE(logic->WasPointInside(48, 32)) << "hit test follows the drawn place";
    EXPECT_FALSE(logic->WasPointInside(20, 20));
}

TEST_F(LogicDrawTest, HighKindsDrawOpaqueBlack) {
    // Black on the usual black target couldn't be seen, so the target is made white first.
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::White, 1.0f, 0);
    MakeLogic(12);
    mLayer->Render();
    Flush();
    EXPECT_TRUE(spritetest::Near(At(48, 32), {0, 0, 0, 255})) << spritetest::Show(At(48, 32));
    EXPECT_TRUE(spritetest::Near(At(20, 20), {255, 255, 255, 255}));
}

TEST_F(LogicDrawTest, IncomingAlphaScalesTheFill) {
    NP2DSLogicRef* logic = MakeLogic(12);
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::White, 1.0f, 0);
    // SubRender is called directly on the node, without the layer's Render, so the layer's matrix
    // has to be computed by hand. It still places the diamond at (48, 32), although SubRender gets
    // the identity.
    mLayer->CalFinalM(NPMatrix4x4::Identity);
    NP2DSTransRef::RParam half;
    // The fill's alpha becomes 1 * 0.5, and black at half strength over white leaves about 128.
    half.mColor = NPColor(1, 1, 1, 0.5f);
    logic->SubRender(NPMatrix4x4::Identity, half);
    Flush();
    EXPECT_TRUE(NearRgb(At(48, 32), 128, 128, 128)) << spritetest::Show(At(48, 32));
}

TEST_F(LogicDrawTest, WithoutASceneLayerNothingIsDrawn) {
    NP2DSTransRef plain(nullptr);
    auto* logic = new NP2DSLogicRef(nullptr);
    logic->SetLogic(1);
    plain.AddChild(logic);
    plain.Render();
    Flush();
    // (32, 16) would be the centre of a 64 x 32 cell at the origin, (48, 32) the centre used in
    // the tests above.
    for (const auto& p : {At(1, 1), At(32, 16), At(48, 32)}) {
        EXPECT_TRUE(spritetest::Near(p, {0, 0, 0, 255})) << spritetest::Show(p);
    }
}

} // namespace

} // namespace NP2DSLogicRefTestCases
