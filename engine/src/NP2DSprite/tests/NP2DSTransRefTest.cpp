/*
 * Pins down the behaviour of the 2D transform node: how its 16 authoring values are stored, how
 * they become a matrix, and what passes between parent and child. The storage tests share one set
 * of sample values, which is written by one helper, checked by another and spelled out as bytes in
 * a table, so the three must change together. The matrix tests set values, call CalFinalM or
 * Update, and then map points through the final matrix. Setters mark a level as dirty and the
 * calculation rebuilds only dirty levels, so the order of these calls matters throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSTransRef.h"
#include "NPBinaryStream.h"
#include "NPNode.h"
#include "NPXmlHelper.h"

namespace NP2DSTransRefTestCases {

namespace {

// Absolute tolerance for mapped points and matrix elements, needed because the sine and cosine of
// 90 degrees do not come out as exact 1 and 0 in float arithmetic.
constexpr float kEps = 1e-4f;

// Exposes the protected fields so a test can change one without marking its level.
class ProbeRef : public NP2DSTransRef {
public:
    using NP2DSTransRef::mLocalAngle;
    // Number of SubRender calls on this node. The override still forwards to the base class, so
    // counting does not replace the node's normal work.
    int subRenders = 0;
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override {
        ++subRenders;
        NP2DSTransRef::SubRender(matrix, param);
    }
};

// Maps a point of the z = 0 plane, with the matrix on the left of the vector. The translation
// therefore sits in elements 12 to 14.
NPVector3 Apply(const NPMatrix4x4& m, float x, float y) {
    return m * NPVector3(x, y, 0.0f);
}

// Compares x and y only; z is ignored because these nodes work in the plane.
void ExpectPoint(const NPVector3& got, float x, float y) {
    EXPECT_NEAR(got.x, x, kEps);
    EXPECT_NEAR(got.y, y, kEps);
}

// The block of the 16 authoring values, written out by hand from the encoding: tagged floats and
// 32-bit numbers (04 + little-endian), tagged bytes (01 + byte), vectors as three tagged floats,
// the colour as A, R, G, B, and the outline as its flag, width and colour.
// clang-format off
const std::vector<uint8_t> kGoldenBlock = {
    // LocalAngle 90, WorldAngle -1
    0x04, 0x00, 0x00, 0xB4, 0x42,  0x04, 0x00, 0x00, 0x80, 0xBF,
    // LocalAnglePivot (10, 0, 0)
    0x04, 0x00, 0x00, 0x20, 0x41,  0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x00, 0x00,
    // WorldAnglePivot (0, 0, 0)
    0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x00, 0x00,
    // LocalFlips 1, WorldFlips 2
    0x01, 0x01,  0x01, 0x02,
    // LocalScale (2, 3, 1)
    0x04, 0x00, 0x00, 0x00, 0x40,  0x04, 0x00, 0x00, 0x40, 0x40,  0x04, 0x00, 0x00, 0x80, 0x3F,
    // WorldScale (1, 1, 1)
    0x04, 0x00, 0x00, 0x80, 0x3F,  0x04, 0x00, 0x00, 0x80, 0x3F,  0x04, 0x00, 0x00, 0x80, 0x3F,
    // LocalTrans (4, 0, 0)
    0x04, 0x00, 0x00, 0x80, 0x40,  0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x00, 0x00,
    // WorldTrans (0, 10, 0)
    0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x20, 0x41,  0x04, 0x00, 0x00, 0x00, 0x00,
    // BColor: A 0.5, R 1, G 0.5, B 0
    0x04, 0x00, 0x00, 0x00, 0x3F,  0x04, 0x00, 0x00, 0x80, 0x3F,
    0x04, 0x00, 0x00, 0x00, 0x3F,  0x04, 0x00, 0x00, 0x00, 0x00,
    // Filter 1, TexEnv 3, SrcABM 0x302, DstABM 0x303
    0x04, 0x01, 0x00, 0x00, 0x00,  0x04, 0x03, 0x00, 0x00, 0x00,
    0x04, 0x02, 0x03, 0x00, 0x00,  0x04, 0x03, 0x03, 0x00, 0x00,
    // OLInfo: on, width 2, colour A 1, R 0, G 0, B 1
    0x01, 0x01,  0x01, 0x02,
    0x04, 0x00, 0x00, 0x80, 0x3F,  0x04, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x00, 0x80, 0x3F,
};
// clang-format on

void SetGoldenValues(NP2DSTransRef& node) {
    // WorldAnglePivot and WorldScale are left alone on purpose, so the block also covers two
    // values at their construction defaults, (0, 0, 0) and (1, 1, 1).
    node.SetLocalAngle(90.0f);
    node.SetWorldAngle(-1.0f);
    node.SetLocalAnglePivot(NPVector3(10, 0, 0));
    node.SetLocalFlips(1);
    node.SetWorldFlips(2);
    node.SetLocalScale(NPVector3(2, 3, 1));
    node.SetLocalTrans(NPVector3(4, 0, 0));
    node.SetWorldTrans(NPVector3(0, 10, 0));
    // The constructor takes R, G, B, A, while the byte block stores alpha first, so this colour
    // appears there as 0.5, 1, 0.5, 0.
    node.SetBColor(NPColor(1.0f, 0.5f, 0.0f, 0.5f));
    node.SetFilter(1);
    node.SetTexEnv(3);
    node.SetSrcABM(0x302);
    node.SetDstABM(0x303);
    node.SetOLInfo(NP2DSOLInfo(true, 2, NPColor::Blue));
}

void ExpectGoldenValues(const NP2DSTransRef& node) {
    // Exact comparison is fine here: the sample numbers are all exactly representable as floats,
    // so a correct round trip returns the same values without a tolerance.
    EXPECT_EQ(node.GetLocalAngle(), 90.0f);
    EXPECT_EQ(node.GetWorldAngle(), -1.0f);
    EXPECT_EQ(node.GetLocalAnglePivot(), NPVector3(10, 0, 0));
    EXPECT_EQ(node.GetWorldAnglePivot(), NPVector3(0, 0, 0));
    EXPECT_EQ(node.GetLocalFlips(), 1);
    EXPECT_EQ(node.GetWorldFlips(), 2);
    EXPECT_EQ(node.GetLocalScale(), NPVector3(2, 3, 1));
    EXPECT_EQ(node.GetWorldScale(), NPVector3(1, 1, 1));
    EXPECT_EQ(node.GetLocalTrans(), NPVector3(4, 0, 0));
    EXPECT_EQ(node.GetWorldTrans(), NPVector3(0, 10, 0));
    EXPECT_EQ(node.GetBColor(), NPColor(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(node.GetFilter(), 1u);
    EXPECT_EQ(node.GetTexEnv(), 3u);
    EXPECT_EQ(node.GetSrcABM(), 0x302u);
    EXPECT_EQ(node.GetDstABM(), 0x303u);
    EXPECT_EQ(node.GetOLInfo(), NP2DSOLInfo(true, 2, NPColor::Blue));
}

} // namespace

// Compares each direction with the hand-written bytes instead of saving and loading in turn,
// because a mistake made alike in SaveBin and LoadBin would cancel out in a round trip. The block
// is 168 bytes: 28 floats and 4 integers of 5 bytes each, and 4 single-byte values of 2 bytes
// each.
TEST(NP2DSTransRefTest, BinaryBlockMatchesTheHandBuiltBytes) {
    NP2DSTransRef node;
    SetGoldenValues(node);
    NPBinaryStream out(512);
    ASSERT_TRUE(node.SaveBin(&out));
    ASSERT_EQ(out.GetPosition(), kGoldenBlock.size());
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetPosition()), kGoldenBlock);

    std::vector<uint8_t> bytes = kGoldenBlock;
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NP2DSTransRef loaded;
    ASSERT_TRUE(loaded.LoadBin(&in));
    // A remainder would mean that LoadBin read fewer values than SaveBin writes, and whatever
    // follows the node in a stream would then be read from the wrong place.
    EXPECT_EQ(in.Remaining(), 0u);
    ExpectGoldenValues(loaded);
    // Loading writes the fields only: a fresh node still has both levels to compute.
    EXPECT_TRUE(loaded.IsLocalDirty());
    EXPECT_TRUE(loaded.IsWorldDirty());
}

TEST(NP2DSTransRefTest, TruncatedBinaryBlockReportsFailureAndKeepsUnreachedFields) {
    // Twelve bytes hold the two angles, 5 bytes each, then the tag and first byte of the pivot's
    // x. Loading thus fails inside the third value: the angles are already stored, and the later
    // fields checked below keep their construction defaults.
    std::vector<uint8_t> bytes(kGoldenBlock.begin(), kGoldenBlock.begin() + 12);
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NP2DSTransRef node;
    EXPECT_FALSE(node.LoadBin(&in));
    EXPECT_EQ(node.GetLocalAngle(), 90.0f);
    EXPECT_EQ(node.GetWorldAngle(), -1.0f);
    EXPECT_EQ(node.GetWorldScale(), NPVector3(1, 1, 1));
    EXPECT_EQ(node.GetOLInfo(), NP2DSOLInfo());
}

TEST(NP2DSTransRefTest, XmlRoundTripAndAbsentElementsKeepTheirFields) {
    NP2DSTransRef source;
    SetGoldenValues(source);
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    TiXmlElement* element = NPXmlHelper::ExportValue(doc.get(), "Node");
    source.SaveXml(element);
    std::vector<std::string> names;
    // Collects the element names in document order, so the comparison catches a missing, extra or
    // reordered element as well as a misspelled one.
    for (TiXmlElement* c = element->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        names.push_back(c->Name());
    }
    const std::vector<std::string> order = {"LocalAngle", "WorldAngle", "LocalAnglePivot", "WorldAnglePivot",
                                            "LocalFlips", "WorldFlips", "LocalScale",      "WorldScale",
                                            "LocalTrans", "WorldTrans", "BColor",          "Filter",
                                            "TexEnv",     "SrcABM",     "DstABM",          "OLInfo"};
    EXPECT_EQ(names, order);
    NP2DSTransRef loaded;
    loaded.LoadXml(element);
    ExpectGoldenValues(loaded);

    const std::string partial =
        "<Node><WorldAngle>45</WorldAngle><OLInfo><Outline>True</Outline></OLInfo></Node>";
    std::unique_ptr<TiXmlDocument> doc2 = NPXmlHelper::ParseDocument(partial.data(), partial.size());
    ASSERT_TRUE(doc2);
    // Loads into the node that already holds the sample values, not a fresh one, so that a field
    // reset to its default by mistake would show. The rule also holds inside OLInfo: only Outline
    // is given, and the width 2 and blue colour survive.
    loaded.LoadXml(doc2->FirstChildElement("Node"));
    EXPECT_EQ(loaded.GetWorldAngle(), 45.0f);
    EXPECT_EQ(loaded.GetLocalAngle(), 90.0f);
    EXPECT_EQ(loaded.GetOLInfo(), NP2DSOLInfo(true, 2, NPColor::Blue));
}

// Shows that the two pivots are not treated alike. At the local level (20, 0) lies 10 to the right
// of the pivot (10, 0) and turns to (10, 10), while the pivot itself stays put. At the world level
// the same pivot has no effect on the turn, so (10, 0) swings about the origin to (0, 10).
TEST(NP2DSTransRefTest, LocalLevelTurnsAboutItsPivotAndWorldLevelAboutTheOrigin) {
    NP2DSTransRef local;
    local.SetLocalAngle(90.0f);
    local.SetLocalAnglePivot(NPVector3(10, 0, 0));
    local.CalFinalM(NPMatrix4x4::Identity);
    ExpectPoint(Apply(local.GetFinalMatrix(), 10, 0), 10, 0);
    ExpectPoint(Apply(local.GetFinalMatrix(), 20, 0), 10, 10);

    NP2DSTransRef world;
    world.SetWorldAngle(90.0f);
    world.SetWorldAnglePivot(NPVector3(10, 0, 0));
    world.CalFinalM(NPMatrix4x4::Identity);
    ExpectPoint(Apply(world.GetFinalMatrix(), 10, 0), 0, 10);
}

TEST(NP2DSTransRefTest, FinalMatrixIsParentTimesHandedMatrixTimesWorldTimesLocal) {
    // Local: 90 degrees about (10, 0), then moved by (4, 0): [0 -1 14; 1 0 -10].
    // World: scale 2, moved by (0, 10): [2 0 0; 0 2 10]. World x local = [0 -2 28; 2 0 -10].
    NP2DSTransRef* node = new NP2DSTransRef();
    node->SetLocalAngle(90.0f);
    node->SetLocalAnglePivot(NPVector3(10, 0, 0));
    node->SetLocalTrans(NPVector3(4, 0, 0));
    // The z scale of 7 is there to be ignored; the expected matrix keeps 1 in element 10.
    node->SetWorldScale(NPVector3(2, 2, 7));
    node->SetWorldTrans(NPVector3(0, 10, 0));
    node->CalFinalM(NPMatrix4x4::Identity);
    const float* m = node->GetFinalMatrix().m;
    // Stored column by column: the first four numbers are the image of the x axis, (0, 2), and the
    // last four hold the translation (28, -10).
    const float want[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 28, -10, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m[i], want[i], kEps) << "element " << i;
    }
    // Only x and y of a scale take effect.
    EXPECT_EQ(node->GetWorldTransform().GetScale(), NPVector3(2, 2, 1));

    // Under a parent moved by (100, 0) and a handed-down matrix moving by (0, 5).
    NP2DSTransRef parent;
    parent.SetWorldTrans(NPVector3(100, 0, 0));
    // The parent's final matrix has to be current before the child is calculated, since the child
    // multiplies by it and CalFinalM is called here on each node by hand.
    parent.CalFinalM(NPMatrix4x4::Identity);
    parent.AddChild(node);
    NPMatrix4x4 handed;
    handed.m[13] = 5.0f;
    node->CalFinalM(handed);
    ExpectPoint(Apply(node->GetFinalMatrix(), 1, 0), 128, -3); // (28, -8) + (0, 5) + (100, 0)
    // The x axis now maps to (0, 2), so its scale is the length 2 of that column and not element
    // 0, which is 0 after the quarter turn.
    EXPECT_NEAR(node->GetFinalScale().x, 2.0f, kEps);
}

TEST(NP2DSTransRefTest, PlainChildTakesTheNodesCurrentPlaceInTheSameUpdate) {
    // A shaken scene drawn at +5 comes back to 0 (or the node itself moves) and is updated once
    // before drawing: a plain node below the sprite node must be drawn at the new place, not at the
    // one of the last drawing, which a paused game would show for good.
    struct Case {
        const char* what;
        float sceneX;
        float nodeX;
        float want;
    };
    // Both cases start from a drawing at x = 5. In the first the scene returns to 0 and the node
    // stays at 0, giving 0; in the second the scene stays at 5 and the node moves to 7, giving 12.
    // Neither result is 5, so a leftover matrix cannot pass.
    for (const Case& c :
         {Case{"the scene moves", 0.0f, 0.0f, 0.0f}, Case{"the node moves", 5.0f, 7.0f, 12.0f}}) {
        NPNode scene;
        auto* node = new NP2DSTransRef();
        auto* plain = new NPNode();
        auto* below = new NPNode();
        scene.AddChild(node);
        node->AddChild(plain);
        plain->AddChild(below);
        scene.GetLocalTransform().SetTranslation(NPVector3(5, 0, 0));
        scene.Update(0.016f);
        // Drawing once fills in the matrices of the old place, which are the stale values the
        // second update has to replace.
        scene.Render();
        ExpectPoint(Apply(below->GetFinalMatrix(), 0, 0), 5, 0);

        scene.GetLocalTransform().SetTranslation(NPVector3(c.sceneX, 0, 0));
        node->SetLocalTrans(NPVector3(c.nodeX, 0, 0));
        scene.Update(0.016f);
        SCOPED_TRACE(c.what);
        // Read after Update with no Render in between, so the update alone must bring the new
        // place down to both plain nodes, including the one two levels below the sprite node.
        ExpectPoint(Apply(plain->GetFinalMatrix(), 0, 0), c.want, 0);
        ExpectPoint(Apply(below->GetFinalMatrix(), 0, 0), c.want, 0);
    }
}

// Bit 1 mirrors x, bit 2 mirrors y, and 3 does both. The z scale of 5 comes out as 1, as only x
// and y of a scale count.
TEST(NP2DSTransRefTest, FlipsNegateTheTransformScale) {
    struct Case {
        uint8_t flips;
        NPVector3 scale;
    };
    for (const Case& c :
         {Case{1, NPVector3(-2, 3, 1)}, Case{2, NPVector3(2, -3, 1)}, Case{3, NPVector3(-2, -3, 1)}}) {
        NP2DSTransRef node;
        node.SetLocalScale(NPVector3(2, 3, 5));
        node.SetLocalFlips(c.flips);
        node.CalLocalM();
        EXPECT_EQ(node.GetLocalTransform().GetScale(), c.scale) << "flips " << int(c.flips);
    }
    // A mirrored node about its pivot keeps the pivot in place.
    NP2DSTransRef node;
    node.SetLocalAnglePivot(NPVector3(5, 5, 0));
    node.SetLocalFlips(NP2DSTransRef::kFlipX);
    node.CalFinalM(NPMatrix4x4::Identity);
    ExpectPoint(Apply(node.GetFinalMatrix(), 5, 5), 5, 5);
    // Mirroring about x = 5 sends 0 to 2 * 5 - 0 = 10, and y is untouched.
    ExpectPoint(Apply(node.GetFinalMatrix(), 0, 0), 10, 0);
}

// Documents the caching rule: writing a field directly does not mark its level, so CalFinalM goes
// on using the 90 degree turn and (1, 0) still lands on (0, 1). Only after SetLocalDirty does the
// zero angle take effect. Derived classes that write these fields must mark the level themselves.
TEST(NP2DSTransRefTest, FieldChangedWithoutMarkingKeepsTheOldTransform) {
    ProbeRef node;
    node.SetLocalAngle(90.0f);
    node.CalFinalM(NPMatrix4x4::Identity);
    node.mLocalAngle = 0.0f;
    node.CalFinalM(NPMatrix4x4::Identity);
    ExpectPoint(Apply(node.GetFinalMatrix(), 1, 0), 0, 1);
    node.SetLocalDirty();
    node.CalFinalM(NPMatrix4x4::Identity);
    ExpectPoint(Apply(node.GetFinalMatrix(), 1, 0), 1, 0);
}

// Covers the rules for merging a node's values with those from above. Colours multiply component
// by component, so red is 1 * 0.5 and alpha 0.5 * 1. For the texture environment, a handed-down
// value other than 0 wins over the node's own, and an outline that is switched on above replaces
// the node's outline.
TEST(NP2DSTransRefTest, RenderParametersCombineWithTheHandedDownOnes) {
    NP2DSTransRef node;
    node.SetBColor(NPColor(1.0f, 0.5f, 1.0f, 0.5f));
    node.SetTexEnv(1);
    node.SetFilter(2);
    node.SetOLInfo(NP2DSOLInfo(true, 3, NPColor::Red));

    NP2DSTransRef::RParam handed;
    handed.mColor = NPColor(0.5f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(node.CalRParam(handed));
    EXPECT_EQ(node.GetRParam().mColor, NPColor(0.5f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(node.GetRParam().mTexEnv, 1u); // 0 handed down: not set
    EXPECT_EQ(node.GetRParam().mFilter, 2u);
    EXPECT_EQ(node.GetRParam().mOLInfo, NP2DSOLInfo(true, 3, NPColor::Red));
    // The return value tells whether the merged result differs from the one before, so a repeat
    // with equal input gives false.
    EXPECT_FALSE(node.CalRParam(handed)); // nothing changed

    handed.mTexEnv = 3;
    handed.mSrcABM = 0x302;
    handed.mOLInfo = NP2DSOLInfo(true, 1, NPColor::Green);
    EXPECT_TRUE(node.CalRParam(handed));
    EXPECT_EQ(node.GetRParam().mTexEnv, 3u);
    EXPECT_EQ(node.GetRParam().mSrcABM, 0x302u);
    EXPECT_EQ(node.GetRParam().mOLInfo, NP2DSOLInfo(true, 1, NPColor::Green));
}

// Renders through the parent only, so the child's count shows whether the call reached it. After
// hiding the parent both counts stay at 1, although the child's own visibility was never changed.
TEST(NP2DSTransRefTest, InvisibleNodeDrawsNeitherItselfNorItsChildren) {
    ProbeRef parent;
    ProbeRef* child = new ProbeRef();
    parent.AddChild(child);
    parent.Render();
    EXPECT_EQ(parent.subRenders, 1);
    EXPECT_EQ(child->subRenders, 1);
    parent.SetVisible(false);
    parent.Render();
    EXPECT_EQ(parent.subRenders, 1);
    EXPECT_EQ(child->subRenders, 1);
}

TEST(NP2DSTransRefTest, BareNodeHasNoAreaAndNoHits) {
    NP2DSTransRef node;
    node.SetWorldTrans(NPVector3(30, 40, 0));
    EXPECT_EQ(node.GetOrignBounding(), NPRect::Empty);
    // With no area of its own the node's box shrinks to a point at its position: left equals right
    // at 30, and top equals bottom at 40.
    EXPECT_EQ(node.GetWorldBounding(), NPRect(30, 40, 30, 40));
    EXPECT_FALSE(node.WasPointInside(0, 0));
}

TEST(NP2DSTransRefTest, CloneCopiesAuthoringValuesButNotTheFileOrTheParameters) {
    // The address is only a non-null marker and no object lives there, so nothing in this test may
    // follow it. It makes the null file of the copy meaningful.
    NP2DSTransRef source(reinterpret_cast<NP2DSAssetFile*>(0x10));
    SetGoldenValues(source);
    source.SetName("knight");
    source.SetGridCell(2, 3);
    source.AddSceneParam({"speed", "4"});
    // Both calculations run before cloning so that the source has clean levels and non-default
    // render parameters. Without them, the checks that the copy is dirty and holds default
    // parameters could pass even if Clone copied that state.
    source.CalFinalM(NPMatrix4x4::Identity);
    source.CalRParam(NP2DSTransRef::RParam());

    NP2DSTransRef copy;
    copy.Clone(&source);
    ExpectGoldenValues(copy);
    EXPECT_EQ(copy.GetName(), "knight");
    EXPECT_EQ(copy.GetGridRow(), 2);
    EXPECT_EQ(copy.GetGridCol(), 3);
    ASSERT_EQ(copy.GetSceneParams().size(), 1u);
    EXPECT_EQ(copy.GetSceneParams()[0].mText, "4");
    // The copy must start dirty, because it takes over the authoring values without the matrices
    // calculated from them.
    EXPECT_TRUE(copy.IsLocalDirty());
    EXPECT_TRUE(copy.IsWorldDirty());
    EXPECT_EQ(copy.GetAssetFile(), nullptr);
    EXPECT_EQ(copy.GetRParam(), NP2DSTransRef::RParam());
}

} // namespace NP2DSTransRefTestCases
