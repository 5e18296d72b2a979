/*
 * Exercises the sprite node that shows one frame of a frame file, using small image and frame
 * files written by the fixture. Drawing a node records its quads into a render pool and queues
 * them in the batcher; later draws replay that recording until the matrix, the parameters, a morph
 * or an unfinished texture calls for a new one. Most tests therefore draw first and then read
 * vertex positions, colours and texture modes from the pool. The others cover hit tests,
 * rebuilding of image placements, morphing between two key frames, and reading and writing the
 * node as XML and binary.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NP2DSFileIO.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderPool.h"
#include "NP2DSSpriteFixture.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"

namespace NP2DSFrameRefTestCases {

namespace {

using spritetest::Bytes;

// A matrix that only moves: elements 12 and 13 hold the x and y translation, and the rest stays as
// the default constructor leaves it.
NPMatrix4x4 Place(float x, float y) {
    NPMatrix4x4 m;
    m[12] = x;
    m[13] = y;
    return m;
}

// Image file Guid 7 ("Sheet", 64 x 64): image 0 is 40 x 20, image 1 is 8 x 8. Image file Guid 9
// draws from "Late", a texture still loading.
const char* kSheet = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="Sheet.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="40" SrcH="20"/><Image ID="1" SrcX="40" SrcW="8" SrcH="8"/></ImageList>)";
const char* kLate = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="Late.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";

// A plain placement of an image, moved right by x; the file is given by its Guid, not by its
// registry index.
std::string Ref(int file, int id, int x = 0) {
    return "<ImageRef Resfile=\"" + std::to_string(file) + "\" Imageid=\"" + std::to_string(id) +
           "\"><LocalTrans>" + std::to_string(x) + ",0,0</LocalTrans></ImageRef>";
}
// A freely warped placement of the 40 x 20 image. Corners 0 and 1 vary between the morph keys,
// while corners 2 and 3 are the same in both.
std::string Warped(int x0, int y0, int x1, int y1) {
    return "<ImageRef Resfile=\"7\" Imageid=\"0\"><Freedom>True</Freedom><PolyVtx0 x=\"" +
           std::to_string(x0) + "\" y=\"" + std::to_string(y0) + "\"/><PolyVtx1 x=\"" + std::to_string(x1) +
           "\" y=\"" + std::to_string(y1) +
           "\"/><PolyVtx2 x=\"0\" y=\"20\"/><PolyVtx3 x=\"40\" y=\"0\"/></ImageRef>";
}

// Frames: 0 one image with a hit rectangle and a decoration rectangle; 1 per-language, three
// placements at x 0, 10, 20; 2 nine-slice; 3 and 4 morph keys; 5 an image still loading.
std::string KeysXml() {
    // Frames 3 and 4 have two placements each. The first is warped in both, the second in frame 4
    // only, which gives the morph test one pair to blend and one to leave alone.
    return "<FrameList>"
           "<Frame ID=\"0\" Name=\"one\"><ImageRefList>" +
           Ref(7, 0) +
           "</ImageRefList><ColliderList><Collider Name=\"hit\" LT=\"0\" TP=\"0\" RT=\"40\" BM=\"20\"/>"
           "<Collider Name=\"deco\" Type=\"5\" LT=\"40\" TP=\"0\" RT=\"80\" "
           "BM=\"20\"/></ColliderList></Frame>"
           "<Frame ID=\"1\" Name=\"lang\"><MulLanguage>True</MulLanguage><ImageRefList>" +
           Ref(7, 1, 0) + Ref(7, 1, 10) + Ref(7, 1, 20) +
           "</ImageRefList></Frame>"
           "<Frame ID=\"2\" Name=\"nine\"><AcceptScale>True</AcceptScale><ImageRefList>" +
           Ref(7, 1) + Ref(7, 1) + Ref(7, 1) + Ref(7, 1) + Ref(7, 1) + Ref(7, 1) + Ref(7, 1) + Ref(7, 1) +
           Ref(7, 1) +
           "</ImageRefList></Frame>"
           "<Frame ID=\"3\" Name=\"a\"><ImageRefList>" +
           Warped(0, 0, 40, 20) + Ref(7, 0) +
           "</ImageRefList></Frame>"
           "<Frame ID=\"4\" Name=\"b\"><ImageRefList>" +
           Warped(10, 20, 60, 40) + Warped(5, 5, 5, 5) +
           "</ImageRefList></Frame>"
           "<Frame ID=\"5\" Name=\"late\"><ImageRefList>" +
           Ref(9, 0) + "</ImageRefList></Frame></FrameList>";
}

class FrameRefTest : public spritetest::SpriteDrawing {
protected:
    // The textures are described before any file that uses them is loaded. Sheet is added first
    // and so has index 0, which SheetImage relies on. Loading the frame file here makes a mistake
    // in its XML stop the test before a node is built from it.
    void SetUp() override {
        SpriteDrawing::SetUp();
        spritetest::TextureDescs()["Sheet"] = {64, 64, false};
        spritetest::TextureDescs()["Late"] = {0, 0, true};
        Write("Sprite/Sheet.npModule", kSheet);
        Write("Sprite/Late.npModule", kLate);
        Write("Sprite/Keys.npSprite", KeysXml());
        Images().AddFile(7, "Sprite/", "Sheet.npModule");
        Images().AddFile(9, "Sprite/", "Late.npModule");
        mKeys = Frames().AddFile(30, "Sprite/", "Keys.npSprite");
        ASSERT_NE(Frames().GetFile(mKeys), nullptr);
    }

    void TearDown() override {
        // A texture left pending is finished so that the table owns a whole texture.
        for (auto& entry : spritetest::PendingTextures()) {
            // Width 0 marks a texture that hasn't been filled, so one that a test has already
            // finished is not filled a second time.
            if (entry.second->GetWidth() == 0) {
                entry.second->Fill(1, 1, spritetest::TexelPattern(1, 1));
            }
        }
        SpriteDrawing::TearDown();
    }

    std::unique_ptr<NP2DSFrameRef> Node(uint32_t frame) {
        auto node = std::make_unique<NP2DSFrameRef>();
        node->SetFrame(mKeys, frame);
        return node;
    }

    // Draws the node once, counting the primitives it queued into the batcher.
    uint16_t Draw(NP2DSFrameRef& node, const NPMatrix4x4& matrix,
                  const NP2DSTransRef::RParam& param = NP2DSTransRef::RParam()) {
        // The batcher's count covers all that is queued, so the difference before and after is
        // what this one draw added.
        const uint16_t before = NP2DSRenderStep::sInstance->GetPrimitiveCount();
        node.SubRender(matrix, param);
        return static_cast<uint16_t>(NP2DSRenderStep::sInstance->GetPrimitiveCount() - before);
    }

    NP2DSImage* SheetImage(uint32_t id) { return Images().GetFile(0)->GetImage(id); }

    uint32_t mKeys = 0;
};

TEST_F(FrameRefTest, ReplaysItsRecordingUntilMatrixOrParametersChange) {
    auto node = Node(0);
    EXPECT_EQ(Draw(*node, Place(10, 10)), 1);
    EXPECT_FALSE(node->NeedsRecord());
    ASSERT_EQ(node->GetRenderPool().GetElementCount(), 1u);
    // Vertex 1 lies on the right edge of the quad, so its x shows the recorded image width: 10 +
    // 40 = 50.
    EXPECT_FLOAT_EQ(node->GetRenderPool().GetElement(0).vertices[1].x, 50);

    // A change the node cannot see: the replay still shows the recorded quad.
    SheetImage(0)->SetSrc(0, 0, 20, 20);
    // Changing the source rectangle doesn't mark the node, so with the same matrix and parameters
    // the quad keeps its old width of 40.
    EXPECT_EQ(Draw(*node, Place(10, 10)), 1);
    EXPECT_FLOAT_EQ(node->GetRenderPool().GetElement(0).vertices[1].x, 50);

    // One pixel further records again.
    EXPECT_EQ(Draw(*node, Place(11, 10)), 1);
    // The new recording picks up the 20 pixel width set above: 11 + 20 = 31.
    EXPECT_FLOAT_EQ(node->GetRenderPool().GetElement(0).vertices[1].x, 31);

    // So do other parameters.
    SheetImage(0)->SetSrc(0, 0, 10, 20);
    NP2DSTransRef::RParam tinted;
    tinted.mColor = NPColor(1, 0, 0, 1);
    Draw(*node, Place(11, 10), tinted);
    // The matrix is the same as in the last draw, so only the tint can have caused the recording:
    // the width is now 10, giving 11 + 10 = 21, and the red tint leaves no green.
    EXPECT_FLOAT_EQ(node->GetRenderPool().GetElement(0).vertices[1].x, 21);
    EXPECT_EQ(node->GetRenderPool().GetElement(0).vertices[1].g, 0);
}

TEST_F(FrameRefTest, RecordsAgainEveryDrawWhileATextureIsLoading) {
    auto node = Node(5);
    // Nothing can be queued without the texture, and the node must stay marked for recording. If
    // this empty result counted as a finished recording, it would be replayed after the texture
    // arrived and the image would stay invisible.
    EXPECT_EQ(Draw(*node, Place(0, 0)), 0);
    EXPECT_TRUE(node->NeedsRecord());
    EXPECT_EQ(Draw(*node, Place(0, 0)), 0);
    EXPECT_TRUE(node->NeedsRecord());

    ASSERT_EQ(spritetest::PendingTextures().count("Late"), 1u);
    // Finishing the texture is all that happens between the draws; matrix and parameters stay the
    // same, so the next draw shows the image just because the node kept asking to record.
    spritetest::PendingTextures()["Late"]->Fill(16, 16, spritetest::TexelPattern(16, 16));
    EXPECT_EQ(Draw(*node, Place(0, 0)), 1);
    EXPECT_FALSE(node->NeedsRecord());
    EXPECT_EQ(Draw(*node, Place(0, 0)), 1);
    EXPECT_FALSE(node->NeedsRecord());
}

// One language setting and what frame 1 should then record: the number of pool elements and where
// they start.
struct LanguageCase {
    uint16_t lang;
    bool outline;
    uint32_t elements;
    float x; // of every element's top-left corner, give or take the outline width
};

class FrameRefLanguage : public FrameRefTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(FrameRefLanguage, OnlyThePlacementOfTheLanguageDraws) {
    NPConfig::mGlobalLang = GetParam().lang;
    auto node = Node(1);
    if (GetParam().outline) {
        node->SetOLInfo(NP2DSOLInfo(true, 1, NPColor::Red));
    }
    Draw(*node, Place(0, 0));
    const NP2DSRenderPool& pool = node->GetRenderPool();
    ASSERT_EQ(pool.GetElementCount(), GetParam().elements);
    for (uint32_t i = 0; i < pool.GetElementCount(); ++i) {
        // The tolerance of 1 covers the outline passes, which are shifted by the outline width of
        // 1. It still tells the placements apart, since they are 10 pixels from each other.
        EXPECT_NEAR(pool.GetElement(i).vertices[0].x, GetParam().x, 1.0f) << i;
    }
}

// The language number is the index of the placement drawn, so language 1 gives x 10. With an
// outline that one placement makes 9 elements, eight outline passes and the image. Language 5 has
// no placement and draws nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FrameRefLanguage,
                         ::testing::Values(LanguageCase{0, false, 1, 0}, LanguageCase{1, false, 1, 10},
                                           LanguageCase{1, true, 9, 10}, LanguageCase{2, false, 1, 20},
                                           LanguageCase{5, false, 0, 0}));

TEST_F(FrameRefTest, OutlinePassesComeFirstOffsetInOutputPixels) {
    auto node = Node(0);
    node->SetOLInfo(NP2DSOLInfo(true, 2, NPColor(0, 1, 0, 1)));
    // Scaling by 3 makes the image 120 pixels wide. If the outline were scaled too, its offsets
    // would be 6 instead of 2.
    node->SetLocalScale(NPVector3(3, 3, 1));
    NP2DSTransRef::RParam param;
    param.mTexEnv = 1;
    Draw(*node, Place(50, 60), param);
    const NP2DSRenderPool& pool = node->GetRenderPool();
    ASSERT_EQ(pool.GetElementCount(), 9u);
    // The eight neighbours of the image, row by row from the top left, leaving out the centre. The
    // order matters, because pool element i is compared with entry i.
    const float offsets[8][2] = {{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0}, {-2, 2}, {0, 2}, {2, 2}};
    for (uint32_t i = 0; i < 8; ++i) {
        const NP2DSRenderPool::RenderElem& e = pool.GetElement(i);
        // The outline passes use texture mode 3 whatever the caller asked for; the mode 1 passed
        // in param shows up in the image's own element at the end.
        EXPECT_EQ(e.texMode, 3u) << i;
        EXPECT_EQ(e.vertices[0].g, 255) << i;
        EXPECT_EQ(e.vertices[0].r, 0) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].x, 50 + offsets[i][0]) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].y, 60 + offsets[i][1]) << i;
        EXPECT_FLOAT_EQ(e.vertices[1].x, 50 + 120 + offsets[i][0])
            << "width 2 whatever the scale, pass " << i;
    }
    // The image comes last, at its true position, so that it covers the middle of the outline
    // passes.
    EXPECT_EQ(pool.GetElement(8).texMode, 1u);
    EXPECT_FLOAT_EQ(pool.GetElement(8).vertices[0].x, 50);
}

TEST_F(FrameRefTest, MissingOrStretchableFramesDrawAndHitNothing) {
    // Frame 2 exists but is nine-slice, which a node doesn't draw by itself; 77 and 4000 are ids
    // the file doesn't have, and kNone is no frame at all.
    for (uint32_t frame : {2u, 77u, 4000u, NP2DSFrameRef::kNone}) {
        auto node = Node(frame);
        EXPECT_EQ(Draw(*node, Place(10, 10)), 0) << frame;
        EXPECT_FALSE(node->WasPointInside(15, 15)) << frame;
    }
    auto unknownFile = std::make_unique<NP2DSFrameRef>();
    // File index 55 isn't registered, so the node has nothing to draw and its bounds are empty.
    unknownFile->SetFrame(55, 0);
    EXPECT_EQ(Draw(*unknownFile, Place(0, 0)), 0);
    EXPECT_EQ(unknownFile->GetOrignBounding(), NPRect::Empty);
    // Nine 8 x 8 images laid out three by three measure 3 * 8 = 24 pixels each way.
    EXPECT_EQ(Node(2)->GetOrignBounding(), NPRect(0, 0, 24, 24)) << "a nine-slice frame still measures";
}

TEST_F(FrameRefTest, HitTestCountsOnlyRectanglesOfTypeZero) {
    auto node = Node(0);
    // Places the node without drawing it, which is enough for the hit test: the 40 x 20 rectangle
    // now covers x 100 to 139 and y 50 to 69.
    node->CalFinalM(Place(100, 50));
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The left and top edges belong to the rectangle, the right and bottom ones don't: 139, 69 is
    // inside, but x 140 and y 70 are outside. The point 150, 55 falls in the decoration rectangle,
    // whose type 5 keeps it out of the test.
    for (const Case& c : {Case{100, 50, true}, Case{140, 50, false}, Case{139, 69, true},
                          Case{139, 70, false}, Case{150, 55, false}}) {
        EXPECT_EQ(node->WasPointInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(FrameRefTest, SetFrameRebuildsOnlyWhenThePairChanges) {
    auto node = Node(3);
    ASSERT_EQ(node->GetImageRefCount(), 2u);
    // 99, 99 appears nowhere in the file, so it marks this set of placements: it survives as long
    // as they are kept and is gone once they are rebuilt.
    node->GetImageRef(0)->SetPolyVtx(0, NPVector2(99, 99));
    node->SetFrame(mKeys, 3);
    EXPECT_EQ(node->GetImageRef(0)->GetPolyVtx(0), NPVector2(99, 99));
    node->SetFrame(mKeys, 0);
    EXPECT_EQ(node->GetImageRefCount(), 1u);
    // Coming back from frame 0 builds the placements again from the file, so corner 0 is 0, 0 as
    // written there. Edits made on a node's placements don't outlast a change of frame.
    node->SetFrame(mKeys, 3);
    EXPECT_EQ(node->GetImageRef(0)->GetPolyVtx(0), NPVector2(0, 0));
}

TEST_F(FrameRefTest, MorphMovesOnlyPlacementsWarpedInBothKeys) {
    auto a = Node(3);
    auto b = Node(4);
    auto current = Node(3);
    // The node is drawn first so that it holds a finished recording; otherwise NeedsRecord would
    // be true after SetMorph anyway and prove nothing.
    Draw(*current, Place(0, 0));
    ASSERT_FALSE(current->NeedsRecord());
    current->SetMorph(a.get(), b.get(), 0.5f);
    EXPECT_TRUE(current->NeedsRecord());
    // Halfway between the keys: corner 0 goes from 0, 0 to 10, 20 and lands on 5, 10, and corner 1
    // goes from 40, 20 to 60, 40 and lands on 50, 30.
    EXPECT_EQ(current->GetImageRef(0)->GetPolyVtx(0), NPVector2(5, 10));
    EXPECT_EQ(current->GetImageRef(0)->GetPolyVtx(1), NPVector2(50, 30));
    // Placement 1 is warped in b only: left as it was.
    EXPECT_EQ(current->GetImageRef(1)->GetPolyVtx(0), NPVector2(0, 0));
    EXPECT_FALSE(current->GetImageRef(1)->GetFreedom());
}

TEST_F(FrameRefTest, KeyFormsReadTheFrameAndTheKeyData) {
    // This XML names the frame file twice, once by path and once by Guid, with the none value in
    // Resfile, so the file id shows which of them is applied last.
    const std::string xml = R"(<FrameRef Path="Sprite/" File="Keys.npSprite" FrameID="1" Resfile="4294967295">
        <Time>12</Time><Event>hit</Event><Smooth>True</Smooth></FrameRef>)";
    auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    NP2DSFrameRef key;
    key.LoadXml(doc->RootElement());
    EXPECT_EQ(key.GetFrameFileID(), NP2DSFrameRef::kNone) << "a Resfile after Path/File wins";
    EXPECT_EQ(key.GetFrameID(), 1u);
    EXPECT_EQ(key.GetTime(), 12);
    EXPECT_EQ(key.GetEvent(), "hit");
    EXPECT_TRUE(key.GetSmooth());

    // The binary key, spelled out: transform block, frame file Guid, frame id, Gfxfile, Time,
    // Event, Sound, Smooth.
    key.SetFrame(mKeys, 1);
    key.SetSound("ding.wav");
    Bytes want;
    // The frame file is stored as its Guid 30, not as the index in mKeys, and the string between
    // the frame id and the time is empty. Time, event and smooth still hold what the XML set
    // above.
    want.DefaultTransform().U32(30).U32(1).Str("").U16(12).Str("hit").Str("ding.wav").Bool(true);
    NP2DSFileIO::ByteSink sink;
    ASSERT_TRUE(key.SaveBin(&sink));
    EXPECT_EQ(sink.Bytes(), want.s);

    NPBinaryStream in(static_cast<uint32_t>(want.s.size()), &want.s[0]);
    NP2DSFrameRef back;
    ASSERT_TRUE(back.LoadBin(&in));
    // Loading turns Guid 30 back into the registry index, so the file must be registered when a
    // binary key is read.
    EXPECT_EQ(back.GetFrameFileID(), mKeys);
    EXPECT_EQ(back.GetFrameID(), 1u);
    EXPECT_EQ(back.GetSound(), "ding.wav");
    EXPECT_EQ(back.GetImageRefCount(), 3u) << "loading rebuilds the placements";
}

} // namespace

} // namespace NP2DSFrameRefTestCases
