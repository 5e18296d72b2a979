/*
 * Loads image placements from XML and compares their measurements, hit tests, recorded quads and
 * final pixels with values worked out by hand. The fixture registers one image file under Guid 7,
 * which the placements then name by Resfile or by path. Geometry is checked by catching what
 * SubRender emits in a private render pool; the pixel test lets it go on to the batcher and
 * flushes before reading the target. A hit test depends on the matrix left by the last CalFinalM,
 * so that call comes first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderPool.h"
#include "NP2DSSpriteFixture.h"
#include "NPXmlHelper.h"

namespace NP2DSImageRefTestCases {

namespace {

using spritetest::Pixel;
using spritetest::Show;
using spritetest::TexelColor;

// Sets just the scale and translation elements and relies on the default constructor for the rest.
// Scale applies before translation: with Place(60, 40, 3) the point (40, 20) lands at (60 + 120,
// 40 + 60) = (180, 100).
NPMatrix4x4 Place(float x, float y, float scale = 1.0f) {
    NPMatrix4x4 m;
    m[0] = scale;
    m[5] = scale;
    m[12] = x;
    m[13] = y;
    return m;
}

// Image file Guid 7 on the 64 x 64 texture "Sheet": image 0 is the 40 x 20 rectangle at (8, 4).
const char* kSheet = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="Sheet.png"/></SCTexList>
<ImageList><Image ID="0" Name="bar" SrcX="8" SrcY="4" SrcW="40" SrcH="20"/></ImageList>)";

class ImageRefTest : public spritetest::SpriteDrawing {
protected:
    void SetUp() override {
        SpriteDrawing::SetUp();
        // The size is registered under the bare name, without the folder or extension that the XML
        // gives.
        spritetest::TextureDescs()["Sheet"] = {64, 64, false};
        Write("Sprite/Sheet.npModule", kSheet);
        // Placements name the file by its Guid 7, but GetImageFileID returns the id handed out
        // here, so tests compare with mSheet.
        mSheet = Images().AddFile(7, "Sprite/", "Sheet.npModule");
    }

    // A placement read from the XML text of its element.
    std::unique_ptr<NP2DSImageRef> FromXml(const std::string& xml) {
        // The text must be well formed with a root element, as the result is used at once. The
        // document dies on return, so the placement can't keep pointers into it.
        auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
        auto ref = std::make_unique<NP2DSImageRef>();
        ref->LoadXml(doc->RootElement());
        return ref;
    }

    // What the placement draws under matrix and param, recorded instead of queued.
    void Record(NP2DSImageRef& ref, const NPMatrix4x4& matrix, const NP2DSTransRef::RParam& param) {
        // The pool is reused within a test, so it is emptied first; the element count then covers
        // this one call.
        mPool.DelElement();
        Util().SetRenderPool(&mPool);
        ref.SubRender(matrix, param);
        // Detaching the pool sends later drawing to the batcher again and leaves no pointer to a
        // member of a finished fixture.
        Util().SetRenderPool(nullptr);
    }

    uint32_t mSheet = 0;
    NP2DSRenderPool mPool;
};

TEST_F(ImageRefTest, UnwarpedPlacementMeasuresItsImage) {
    auto ref = FromXml(R"(<ImageRef Resfile="7" Imageid="0"/>)");
    EXPECT_EQ(ref->GetImageFileID(), mSheet);
    EXPECT_EQ(ref->GetOrignBounding(), NPRect(0, 0, 40, 20));
    // Corners are numbered in diagonal pairs, not around the edge: 0 top left, 1 bottom right, 2
    // bottom left, 3 top right. Index 4 is refused.
    EXPECT_EQ(ref->GetPolyVtx(0), NPVector2(0, 0));
    EXPECT_EQ(ref->GetPolyVtx(1), NPVector2(40, 20));
    EXPECT_EQ(ref->GetPolyVtx(2), NPVector2(0, 20));
    EXPECT_EQ(ref->GetPolyVtx(3), NPVector2(40, 0));
    EXPECT_FALSE(ref->SetPolyVtx(4, NPVector2(1, 1)));

    // With the largest 32-bit value as Resfile no image is found. Measuring, CalFinalM and the hit
    // test must still work, and the empty rectangle doesn't contain even its own origin.
    auto none = FromXml(R"(<ImageRef Resfile="4294967295" Imageid="0"/>)");
    EXPECT_EQ(none->GetImage(), nullptr);
    EXPECT_EQ(none->GetOrignBounding(), NPRect::Empty);
    none->CalFinalM(NPMatrix4x4::Identity);
    EXPECT_FALSE(none->WasPointInside(0, 0));
}

TEST_F(ImageRefTest, ImageByNameUnlessAGuidFollows) {
    struct Case {
        const char* xml;
        uint32_t file;
        uint32_t image;
    };
    const uint32_t none = NP2DSImageRef::kNone;
    // A file that can't be found by path leaves no file id but keeps the ID given. In the third
    // case Resfile and Imageid replace both values, so the 3 is dropped. In the fourth, an ID
    // without a path is ignored.
    const Case cases[] = {
        {R"(<I Path="Sprite/" File="Sheet.npModule" ID="0"/>)", mSheet, 0},
        {R"(<I Path="Sprite/" File="Missing.npModule" ID="0"/>)", none, 0},
        {R"(<I Path="Sprite/" File="Missing.npModule" ID="3" Resfile="7" Imageid="0"/>)", mSheet, 0},
        {R"(<I ID="3"/>)", none, none},
    };
    for (const Case& c : cases) {
        auto ref = FromXml(c.xml);
        EXPECT_EQ(ref->GetImageFileID(), c.file) << c.xml;
        EXPECT_EQ(ref->GetImageID(), c.image) << c.xml;
    }
    EXPECT_NE(Images().GetLoadedFile(mSheet), nullptr) << "naming a file by path loads it";
}

TEST_F(ImageRefTest, HitTestUsesTheInverseOfTheLastFinalMatrix) {
    auto ref = FromXml(R"(<ImageRef Resfile="7" Imageid="0"/>)");
    ref->CalFinalM(Place(100, 50));
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // Each point is taken back into image space by subtracting (100, 50). (139, 69) becomes (39,
    // 19), the last texel inside 40 x 20; (140, 50) becomes (40, 0) and misses, since right and
    // bottom edges are exclusive.
    for (const Case& c : {Case{100, 50, true}, Case{140, 50, false}, Case{139, 69, true},
                          Case{139, 70, false}, Case{99, 50, false}}) {
        EXPECT_EQ(ref->WasPointInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(ImageRefTest, OutlinePassesAreOffsetOnScreenInTheOutlineColour) {
    auto ref = FromXml(R"(<ImageRef Resfile="7" Imageid="0"><BColor A="1" R="1" G="0.5" B="0.5"/>
        <OLInfo><Outline>True</Outline><OutlineWidth>2</OutlineWidth><OutlineColor A="1" R="0" G="0" B="1"/></OLInfo>
        </ImageRef>)");
    NP2DSTransRef::RParam param;
    param.mColor = NPColor(0.5f, 1.0f, 1.0f, 1.0f);
    param.mTexEnv = 1;
    Record(*ref, Place(60, 40, 3.0f), param);
    // Eight outline passes, one for each neighbouring direction, then the image itself, last so
    // that it covers them.
    ASSERT_EQ(mPool.GetElementCount(), 9u);
    const float offsets[8][2] = {{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0}, {-2, 2}, {0, 2}, {2, 2}};
    for (uint32_t i = 0; i < 8; ++i) {
        const NP2DSRenderPool::RenderElem& e = mPool.GetElement(i);
        EXPECT_EQ(e.texMode, 3u) << i;
        EXPECT_EQ(e.kind, NP2DSRenderPool::kBlendedQuad) << i;
        // Blue multiplied by the 0.5 of BColor would give 127 here.
        EXPECT_EQ(e.vertices[0].b, 255) << "outline colour, not multiplied, pass " << i;
        EXPECT_EQ(e.vertices[0].r, 0) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].x, 60 + offsets[i][0]) << i;
        EXPECT_FLOAT_EQ(e.vertices[0].y, 40 + offsets[i][1]) << i;
        // Vertex 1 is the bottom right corner, 40 * 3 = 120 and 20 * 3 = 60 from the origin. The
        // offsets stay at 2 despite the scale of 3, because they are added after the matrix: pass
        // 0 spans (58, 38) to (178, 98).
        EXPECT_FLOAT_EQ(e.vertices[1].x, 60 + 120 + offsets[i][0]) << i;
        EXPECT_FLOAT_EQ(e.vertices[1].y, 40 + 60 + offsets[i][1]) << i;
    }
    const NP2DSRenderPool::RenderElem& image = mPool.GetElement(8);
    EXPECT_EQ(image.texMode, 1u);
    EXPECT_FLOAT_EQ(image.vertices[0].x, 60);
    // Red is 1 * 0.5 and green 0.5 * 1; both give 127.5, cut down to 127.
    EXPECT_EQ(image.vertices[0].r, 127) << "BColor x parameter colour";
    EXPECT_EQ(image.vertices[0].g, 127);

    // An outline handed down replaces the placement's own: no passes of its own.
    param.mOLInfo = NP2DSOLInfo(true, 5, NPColor::Red);
    Record(*ref, Place(60, 40, 3.0f), param);
    EXPECT_EQ(mPool.GetElementCount(), 1u);
}

TEST_F(ImageRefTest, WarpedPlacementDrawsItsFreeCorners) {
    auto ref = FromXml(R"(<ImageRef Resfile="7" Imageid="0"><Freedom>True</Freedom>
        <PolyVtx0 x="-5" y="0"/><PolyVtx1 x="40" y="25"/><PolyVtx2 x="0" y="20"/><PolyVtx3 x="45" y="-3"/></ImageRef>)");
    // The rectangle holds the smallest and largest corner coordinates as left, top, right, bottom;
    // it isn't a position with a size, which would end in 50, 28.
    EXPECT_EQ(ref->GetOrignBounding(), NPRect(-5, -3, 45, 25));
    Record(*ref, Place(100, 100), NP2DSTransRef::RParam());
    ASSERT_EQ(mPool.GetElementCount(), 1u);
    const NP2DSRenderPool::RenderElem& e = mPool.GetElement(0);
    // Corners keep their PolyVtx index and move by (100, 100): (-5, 0) becomes (95, 100).
    const float want[4][2] = {{95, 100}, {140, 125}, {100, 120}, {145, 97}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(e.vertices[k].x, want[k][0]) << k;
        EXPECT_FLOAT_EQ(e.vertices[k].y, want[k][1]) << k;
    }
    // Only the warped form stores its corners.
    TiXmlDocument doc;
    TiXmlElement* saved = NPXmlHelper::ExportValue(&doc, "ImageRef");
    ref->SaveXml(saved);
    EXPECT_NE(saved->FirstChildElement("PolyVtx3"), nullptr);
    ref->SetFreedom(false);
    TiXmlElement* plain = NPXmlHelper::ExportValue(&doc, "Plain");
    ref->SaveXml(plain);
    EXPECT_EQ(plain->FirstChildElement("PolyVtx0"), nullptr);
}

TEST_F(ImageRefTest, TexelsLandWhereTheMatrixPutsThemMirroredByFlips) {
    auto ref = FromXml(R"(<ImageRef Resfile="7" Imageid="0"><LocalTrans>10,20,0</LocalTrans></ImageRef>)");
    ref->SubRender(NPMatrix4x4::Identity, NP2DSTransRef::RParam());
    Flush();
    // First, inner and last columns are sampled. With zero tolerance each pixel must be exactly
    // one texel, counted from the source corner (8, 4).
    for (int i : {0, 13, 39}) {
        for (int j : {0, 19}) {
            const Pixel p = At(10 + i, 20 + j);
            EXPECT_TRUE(spritetest::Near(p, TexelColor(8 + i, 4 + j), 0))
                << i << ", " << j << ": " << Show(p);
        }
    }
    EXPECT_TRUE(spritetest::Near(At(50, 20), Pixel{0, 0, 0, 255}, 0)) << "right edge is exclusive";

    // Mirrored in x about the image's middle: same place, texels reversed.
    Clear();
    ref->SetLocalFlips(NP2DSTransRef::kFlipX);
    // The flip mirrors about this pivot, the middle of 40 x 20, which keeps the image in place.
    // Column 0 then shows texel 8 + 39 = 47, column 39 shows texel 8, and row 25 is source row 4 +
    // 5 = 9.
    ref->SetLocalAnglePivot(NPVector3(20, 10, 0));
    ref->SubRender(NPMatrix4x4::Identity, NP2DSTransRef::RParam());
    Flush();
    for (int i : {0, 13, 39}) {
        const Pixel p = At(10 + i, 25);
        EXPECT_TRUE(spritetest::Near(p, TexelColor(8 + 39 - i, 9), 0)) << i << ": " << Show(p);
    }
}

} // namespace

} // namespace NP2DSImageRefTestCases
