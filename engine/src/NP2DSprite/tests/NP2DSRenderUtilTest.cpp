#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NP2DSFrame.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTestScene.h"
#include "NPCamera.h"
#include "NPConfig.h"
#include "NPImageLoader.h"
#include "NPSourceTexture.h"
#include "TestSupport.h"

namespace NP2DSRenderUtilTestCases {

namespace {

using batchtest::Rgba;
using Pixel = testsupport::GLTestContext::Pixel;
using Vertex = NP2DSRenderPool::Vertex;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

NPMatrix4x4 Place(float x, float y, float sx = 1.0f, float sy = 1.0f) {
    NPMatrix4x4 m;
    m.m[0] = sx;
    m.m[5] = sy;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

std::string ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A texture slot whose file has not been decoded yet: no size.
class PendingTexture : public NPTexture {
public:
    bool RecreateGLTexture() override { return false; }
};

// A file texture that is there: 16 x 16.
class FileTexture : public NPTexture {
public:
    FileTexture() : NPTexture(16, 16, NPPixelFormat::RGBA8888) {}
    bool RecreateGLTexture() override { return false; }
};

NPTexture* MakeTexture(const std::string& name, bool) {
    if (name == "Texture/late.png") {
        return new PendingTexture();
    }
    return new FileTexture();
}

// A screen of at least 64 x 64 with the renderer, the batcher, the draw utilities and the two registries, a
// bundle holding the shaders and one image file, "Module/sheet.npModule": image 0 is a whole
// 16 x 16 texture of four coloured quadrants (red, green / blue, white), image 1 a 10 x 10 cell.
class NP2DSRenderUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(64, 64);
        ASSERT_NE(mContext, nullptr);
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        for (const char* name : {"DefaultVS", "DefaultPS_Tex", "DefaultPS_Modulate", "DefaultPS_Add",
                                 "DefaultPS_Color", "DefaultPS_Vtx"}) {
            const std::string file = std::string("Shader/") + name + ".shader";
            mSandbox->Bundle().Write(file, ReadSource(batchtest::AssetsFolder() + "/" + file));
        }
        mSandbox->Bundle().Write(
            "Module/sheet.npModule",
            "<ImageList>"
            "<Image ID=\"0\" Name=\"sheet\" SrcX=\"0\" SrcY=\"0\" SrcW=\"16\" SrcH=\"16\"/>"
            "<Image ID=\"1\" Name=\"cell\" SrcX=\"0\" SrcY=\"0\" SrcW=\"10\" SrcH=\"10\" "
            "Alphablend=\"False\"/>"
            "</ImageList>");
        mSaved = {NPConfig::mGlobalLang, NPConfig::mGlobalCoef, NPConfig::mAdapterScaleValue,
                  NPConfig::mBinaryLoad};
        NPConfig::mBinaryLoad = false;
        // The context is shared by the whole test program and may be larger than asked for: the
        // screen is the whole window, so that render pixels are window pixels from the top left.
        mW = mContext->Width();
        mH = mContext->Height();
        batchtest::StartBatcher(*mContext);
        ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady());
        NP2DSRenderUtil::Init();
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        mUtil = NP2DSRenderUtil::sInstance;

        mTexture = NP2DSTextureCache::sInstance->GetCommonTextureID(16, 16, NPPixelFormat::RGBA8888);
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Rgba c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        static_cast<NPCommonTexture*>(NP2DSTextureCache::sInstance->GetTexture(mTexture))
            ->Upload(NPRect(0, 0, 16, 16), pixels.data());
        mFileID = NP2DSImageFileMgr::sInstance->AddFile(1, "Module/", "sheet.npModule");
        NP2DSImageFile* file = NP2DSImageFileMgr::sInstance->GetFile(mFileID);
        ASSERT_NE(file, nullptr);
        mSheet = file->GetImage(0);
        mCell = file->GetImage(1);
        ASSERT_NE(mSheet, nullptr);
        ASSERT_NE(mCell, nullptr);
        mSheet->SetTexID(mTexture);
        mCell->SetTexID(mTexture);
    }

    void TearDown() override {
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        NP2DSRenderUtil::ShutDown();
        batchtest::StopBatcher();
        NPConfig::mGlobalLang = mSaved.lang;
        NPConfig::mGlobalCoef = mSaved.coef;
        NPConfig::mAdapterScaleValue = mSaved.scale;
        NPConfig::mBinaryLoad = mSaved.binary;
        mSandbox.reset();
    }

    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }
    void Flush() { NP2DSRenderStep::sInstance->RenderImmediate(); }

    // A frame of placements of the cell image, one per entry of at (positions).
    std::unique_ptr<NP2DSFrame> CellFrame(uint32_t count) {
        auto frame = std::make_unique<NP2DSFrame>(nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            auto ref = std::make_unique<NP2DSImageRef>();
            ref->SetImage(mFileID, 1);
            ref->SetWorldTrans(NPVector3(static_cast<float>(20 * i), 0, 0));
            frame->AddImageRef(std::move(ref));
        }
        return frame;
    }

    struct Saved {
        uint16_t lang;
        uint16_t coef;
        float scale;
        bool binary;
    };
    Saved mSaved{};
    testsupport::GLTestContext* mContext = nullptr;
    int mW = 0;
    int mH = 0;
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    NP2DSRenderUtil* mUtil = nullptr;
    uint32_t mTexture = 0;
    uint32_t mFileID = 0;
    NP2DSImage* mSheet = nullptr;
    NP2DSImage* mCell = nullptr;
    NP2DSRenderPool mPool;
};

struct CullCase {
    const char* what;
    NPVector2 points[4];
    uint32_t count;
    bool off;
};

} // namespace

TEST_F(NP2DSRenderUtilTest, WholeShapesBeyondOneScreenEdgeAreCulled) {
    const float w = static_cast<float>(mW);
    const float h = static_cast<float>(mH);
    const CullCase cases[] = {
        {"left of the screen", {{-20, 0}, {-1, 10}, {-20, 10}, {-1, 0}}, 4, true},
        {"below the screen", {{0, h + 6}, {10, h + 16}, {0, h + 16}, {10, h + 6}}, 4, true},
        {"touching the right edge", {{w, 0}, {w + 6, 10}, {w, 10}, {w + 6, 0}}, 4, false},
        // Turned 45 degrees above the screen with only its top-right corner reaching in: the
        // other three corners all lie above, but the quad is partly visible.
        {"one corner reaching in", {{0, -30}, {0, -2}, {-14, -16}, {14, 6}}, 4, false},
        {"across the screen", {{-10, -10}, {w + 36, h + 36}, {-10, h + 36}, {w + 36, -10}}, 4, false},
        {"triangle right of the screen", {{w + 1, 0}, {w + 16, 5}, {w + 26, 60}}, 3, true},
    };

    for (const CullCase& c : cases) {
        EXPECT_EQ(NP2DSRenderUtil::IsOffScreen(c.points, c.count), c.off) << c.what;
    }
    // The screen follows the camera.
    NPCamera* camera = NPRender::sInstance->GetCamera();
    camera->GetWorldTransform().SetTranslation(NPVector3(-10, 0, 0));
    camera->Update(0.0f);
    EXPECT_FALSE(NP2DSRenderUtil::IsOffScreen(cases[0].points, 4));
    camera->GetWorldTransform().SetTranslation(NPVector3(0, 0, 0));
    camera->Update(0.0f);
}

TEST_F(NP2DSRenderUtilTest, RotatedRectangleWithOneCornerOnScreenIsDrawn) {
    // A 20 x 20 square turned 45 degrees and placed above the screen so that only its top-right
    // corner, at (14.1, 2.1), lies inside: top-left (0, -12), bottom-right (28.3, -12) and
    // bottom-left (14.1, -26.1) are all above the top edge.
    const float c = 0.70710678f;
    NPMatrix4x4 turn;
    turn.m[0] = c;
    turn.m[1] = c;
    turn.m[4] = -c;
    turn.m[5] = c;
    turn.m[12] = 0.0f;
    turn.m[13] = -12.0f;
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawRect(NPVector2(0, 0), NPVector2(20, -20), turn, NPColor::Red);
    mUtil->SetRenderPool(nullptr);
    ASSERT_EQ(mPool.GetElementCount(), 1u);
    const Vertex& topRight = mPool.GetElement(0).vertices[3];
    EXPECT_GT(topRight.y, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(mPool.GetElement(0).vertices[i].y, 0.0f) << "corner " << i;
    }
}

TEST_F(NP2DSRenderUtilTest, RectanglesChooseThePackByAlphaAndClipToTheClipRectangle) {
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawRect(NPVector2(0, 0), NPVector2(8, 8), NPMatrix4x4::Identity, NPColor(1, 0, 0, 0.999f));
    mUtil->DrawRect(NPVector2(0, 0), NPVector2(8, 8), NPMatrix4x4::Identity, NPColor(1, 0, 0, 1.0f));
    mUtil->SetCliped(true);
    mUtil->SetClipRT(NPRect(4, 2, 60, 2)); // no height left
    mUtil->DrawRect(NPVector2(0, 0), NPVector2(8, 8), NPMatrix4x4::Identity, NPColor::Red);
    mUtil->SetClipRT(NPRect(4, 2, 60, 60));
    mUtil->DrawRect(NPVector2(0, 0), NPVector2(8, 8), NPMatrix4x4::Identity, NPColor::Red);
    mUtil->SetCliped(false);
    mUtil->SetRenderPool(nullptr);

    ASSERT_EQ(mPool.GetElementCount(), 3u);
    EXPECT_EQ(mPool.GetElement(0).kind, NP2DSRenderPool::kBlendedQuad);
    EXPECT_EQ(mPool.GetElement(0).vertices[0].a, 254); // 0.999 x 255, truncated
    EXPECT_EQ(mPool.GetElement(1).kind, NP2DSRenderPool::kOpaqueQuad);
    EXPECT_EQ(mPool.GetElement(1).texID, -1);
    EXPECT_EQ(mPool.GetElement(1).texMode, 4u);
    const Vertex* v = mPool.GetElement(2).vertices;
    EXPECT_EQ(v[0].x, 4.0f);
    EXPECT_EQ(v[0].y, 2.0f);
    EXPECT_EQ(v[1].x, 8.0f);
    EXPECT_EQ(v[1].y, 8.0f);

    // On screen: a rectangle cut by the clip rectangle at x = 16.
    mUtil->SetCliped(true);
    mUtil->SetClipRT(NPRect(0, 0, 16, 64));
    mUtil->DrawRect(NPVector2(8, 8), NPVector2(24, 24), NPMatrix4x4::Identity, NPColor::Red);
    mUtil->SetCliped(false);
    const NPVector2 triangle[3] = {NPVector2(40, 40), NPVector2(60, 40), NPVector2(40, 60)};
    mUtil->DrawPoly(triangle, NPMatrix4x4::Identity, NPColor::Green);
    mUtil->DrawPoly(nullptr, NPMatrix4x4::Identity, NPColor::Green);
    Flush();
    EXPECT_EQ(At(12, 12), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(20, 12), kBlack);
    EXPECT_EQ(At(44, 44), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(58, 58), kBlack);
}

TEST_F(NP2DSRenderUtilTest, ImageDrawsItsTextureRectangle) {
    mUtil->DrawImage(mSheet, Place(0, 0, 2, 2), NPColor::White, 1, 0, 0, 0);
    Flush();
    EXPECT_TRUE(batchtest::Near(At(6, 6), kRed)) << batchtest::Show(At(6, 6));
    EXPECT_TRUE(batchtest::Near(At(26, 6), kGreen)) << batchtest::Show(At(26, 6));
    EXPECT_TRUE(batchtest::Near(At(6, 26), kBlue)) << batchtest::Show(At(6, 26));
    EXPECT_TRUE(batchtest::Near(At(26, 26), kWhite)) << batchtest::Show(At(26, 26));
    EXPECT_EQ(At(40, 6), kBlack);
}

TEST_F(NP2DSRenderUtilTest, ClippedImageKeepsTheTexelsOfWhatRemains) {
    // Clipped on its left half: the top-left texture coordinate moves right by the clipped
    // width divided by the x scale (16 / 2 = 8 texels of 16).
    mUtil->SetCliped(true);
    mUtil->SetClipRT(NPRect(16, 0, 64, 64));
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawImage(mSheet, Place(0, 0, 2, 2), NPColor::White, 1, 0, 0, 0);
    // Mirrored (x scale -2, drawn over 0..32) and clipped to its screen-left half, which shows
    // the image's right half: the moved top-left corner now shows texel 8, the untouched
    // bottom-right corner texel 16.
    mUtil->SetClipRT(NPRect(0, 0, 16, 64));
    mUtil->DrawImage(mSheet, Place(32, 0, -2, 2), NPColor::White, 1, 0, 0, 0);
    mUtil->SetRenderPool(nullptr);
    ASSERT_EQ(mPool.GetElementCount(), 2u);
    const Vertex* left = mPool.GetElement(0).vertices;
    EXPECT_FLOAT_EQ(left[0].x, 16.0f);
    EXPECT_FLOAT_EQ(left[0].u, 0.5f);
    EXPECT_FLOAT_EQ(left[1].u, 1.0f);
    const Vertex* mirrored = mPool.GetElement(1).vertices;
    EXPECT_FLOAT_EQ(mirrored[0].x, 16.0f);
    EXPECT_FLOAT_EQ(mirrored[0].u, 0.5f);
    EXPECT_FLOAT_EQ(mirrored[1].x, 0.0f);
    EXPECT_FLOAT_EQ(mirrored[1].u, 1.0f);

    mPool.AddElementToMgr();
    Flush();
    EXPECT_TRUE(batchtest::Near(At(24, 6), kGreen)) << batchtest::Show(At(24, 6)); // clipped image
    EXPECT_TRUE(batchtest::Near(At(6, 6), kGreen)) << batchtest::Show(At(6, 6));   // mirrored one
    EXPECT_TRUE(batchtest::Near(At(6, 26), kWhite)) << batchtest::Show(At(6, 26));
    mUtil->SetCliped(false);
}

TEST_F(NP2DSRenderUtilTest, GlobalCoefficientShrinksOnlyFileTextureCoordinates) {
    NPConfig::mGlobalCoef = 2;
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawImage(mSheet, Place(0, 0), NPColor::White, 1, 0, 0, 0);
    mUtil->SetRenderPool(nullptr);
    ASSERT_EQ(mPool.GetElementCount(), 1u);
    EXPECT_FLOAT_EQ(mPool.GetElement(0).vertices[1].u, 1.0f); // a texture the program filled

    NPTexturePalette::TextureFactory saved = NPTexturePalette::GetTextureFactory();
    NPTexturePalette::SetTextureFactory(&MakeTexture);
    const uint32_t file = NP2DSTextureCache::sInstance->GetTextureID("Texture/", "sheet.png", false, false);
    const uint32_t pending = NP2DSTextureCache::sInstance->GetTextureID("Texture/", "late.png", false, false);
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawImage(mSheet, Place(0, 0), NPColor::White, 1, 0, 0, 0, file);
    EXPECT_FALSE(mPool.WasInvalid());
    mUtil->DrawImage(mSheet, Place(0, 0), NPColor::White, 1, 0, 0, 0, pending);
    mUtil->SetRenderPool(nullptr);
    NPTexturePalette::SetTextureFactory(saved);
    ASSERT_EQ(mPool.GetElementCount(), 2u);
    EXPECT_FLOAT_EQ(mPool.GetElement(1).vertices[1].u, 0.5f); // a file texture stored at half size
    // Not loaded yet: nothing recorded, and the pool must be recorded again.
    EXPECT_TRUE(mPool.WasInvalid());
}

// A file that does not decode leaves its texture empty for good: drawing it records nothing, and
// the pool is not marked for recording again, or its owner would record it in every frame.
TEST_F(NP2DSRenderUtilTest, TextureThatFailedToDecodeLeavesThePoolValid) {
    mSandbox->Bundle().Write("Texture/broken.png", "\x89PNG\r\n\x1a\n garbage");
    NPImageLoader::Init();
    NPTexturePalette::TextureFactory saved = NPTexturePalette::GetTextureFactory();
    NPTexturePalette::SetTextureFactory(&NPSourceTexture::CreateForTable);
    const uint32_t failures = NPSourceTexture::GetDecodeFailureCount();
    const uint32_t broken =
        NP2DSTextureCache::sInstance->GetTextureID("Texture/", "broken.png", false, false);
    for (int frame = 0; frame < 3; ++frame) {
        mPool.DelElement();
        mUtil->SetRenderPool(&mPool);
        mUtil->DrawImage(mSheet, Place(0, 0), NPColor::White, 1, 0, 0, 0, broken);
        mUtil->DrawImage(mSheet, Place(20, 0), NPColor::White, 1, 0, 0, 0);
        mUtil->SetRenderPool(nullptr);
        EXPECT_EQ(mPool.GetElementCount(), 1u) << frame;
        EXPECT_FALSE(mPool.WasInvalid()) << frame;
    }
    EXPECT_EQ(NPSourceTexture::GetDecodeFailureCount(), failures + 1);
    NPTexturePalette::SetTextureFactory(saved);
    NPImageLoader::ShutDown();
}

TEST_F(NP2DSRenderUtilTest, MorphPointsTakeTheirTextureCoordinatesFromTheBox) {
    const NPVector2 points[4] = {NPVector2(0, 0), NPVector2(8, 8), NPVector2(0, 8), NPVector2(8, 0)};
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawMorph(mSheet, points, 16.0f, 16.0f, Place(0, 0), NPColor::White, 1, 0, 0, 0);
    mUtil->DrawMorph(mSheet, points, Place(0, 0), NPColor::White, 1, 0, 0, 0);
    mUtil->SetRenderPool(nullptr);
    ASSERT_EQ(mPool.GetElementCount(), 2u);
    EXPECT_FLOAT_EQ(mPool.GetElement(0).vertices[1].u, 0.5f); // point 8 of a 16 box, image 16 wide
    EXPECT_FLOAT_EQ(mPool.GetElement(1).vertices[1].u, 1.0f); // pinned texture corner
    EXPECT_FLOAT_EQ(mPool.GetElement(1).vertices[1].x, 8.0f);
}

TEST_F(NP2DSRenderUtilTest, PerLanguageFrameDrawsOnlyThePlacementOfTheLanguage) {
    std::unique_ptr<NP2DSFrame> frame = CellFrame(3);
    frame->SetMulLanguage(true);
    struct Case {
        uint16_t lang;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{1, {20.0f}}, Case{5, {}}}) {
        NPConfig::mGlobalLang = c.lang;
        mPool.DelElement();
        mUtil->SetRenderPool(&mPool);
        mUtil->DrawFrame(frame.get(), Place(0, 0), NPColor::White, 1, 0, 0, 0);
        mUtil->SetRenderPool(nullptr);
        std::vector<float> xs;
        for (uint32_t i = 0; i < mPool.GetElementCount(); ++i) {
            xs.push_back(mPool.GetElement(i).vertices[0].x);
        }
        EXPECT_EQ(xs, c.xs) << "language " << c.lang;
    }
    // Drawn for real: the cell image is opaque, red (its top-left 10 x 10 texels).
    frame->SetMulLanguage(false);
    mUtil->DrawFrame(frame.get(), Place(2, 30), NPColor::White, 1, 0, 0, 0);
    Flush();
    EXPECT_TRUE(batchtest::Near(At(4, 32), kRed)) << batchtest::Show(At(4, 32));
    EXPECT_TRUE(batchtest::Near(At(51, 32), kGreen)) << batchtest::Show(At(51, 32)); // texel 9
    EXPECT_EQ(At(16, 34), kBlack);
}

TEST_F(NP2DSRenderUtilTest, NineSliceStretchesEdgesAndCentreOverTheRectangle) {
    std::unique_ptr<NP2DSFrame> frame = CellFrame(9);
    for (uint32_t i = 0; i < 9; ++i) {
        frame->GetImageRef(i)->SetWorldTrans(NPVector3(0, 0, 0));
    }
    NPConfig::mAdapterScaleValue = 1.0f;
    // A screen large enough that no cell is culled.
    NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(std::max(mW, 256)));
    NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(std::max(mH, 128)));
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawFrameStrench(frame.get(), NPRect(0, 0, 200, 100), Place(0, 0), NPColor::White, 1, 0, 0, 0);
    EXPECT_EQ(mPool.GetElementCount(), 0u); // not a nine-slice frame
    frame->SetAcceptScale(true);
    mUtil->DrawFrameStrench(frame.get(), NPRect(0, 0, 200, 100), Place(0, 0), NPColor::White, 1, 0, 0, 0);
    mUtil->SetRenderPool(nullptr);

    // Cells in drawing order 0, 2, 6, 8, 3, 5, 1, 7, 4: (left, top, right, bottom) on screen.
    const float want[9][4] = {{0, 0, 10, 10},      {190, 0, 200, 10},  {0, 90, 10, 100},
                              {190, 90, 200, 100}, {0, 10, 10, 90},    {190, 10, 200, 90},
                              {10, 0, 190, 10},    {10, 90, 190, 100}, {10, 10, 190, 90}};
    ASSERT_EQ(mPool.GetElementCount(), 9u);
    for (uint32_t i = 0; i < 9; ++i) {
        const Vertex* v = mPool.GetElement(i).vertices;
        EXPECT_NEAR(v[0].x, want[i][0], 1e-3) << "cell " << i;
        EXPECT_NEAR(v[0].y, want[i][1], 1e-3) << "cell " << i;
        EXPECT_NEAR(v[1].x, want[i][2], 1e-3) << "cell " << i;
        EXPECT_NEAR(v[1].y, want[i][3], 1e-3) << "cell " << i;
    }
    EXPECT_EQ(mPool.GetElement(0).filter, 0u);
    EXPECT_EQ(mPool.GetElement(8).filter, 1u); // stretched cells sample linearly
    EXPECT_EQ(frame->GetImageRef(4)->GetFilter(), 1u);

    // A frame with fewer cells draws the ones it has.
    mPool.DelElement();
    std::unique_ptr<NP2DSFrame> partial = CellFrame(4);
    partial->SetAcceptScale(true);
    mUtil->SetRenderPool(&mPool);
    mUtil->DrawFrameStrench(partial.get(), NPRect(0, 0, 40, 40), Place(0, 0), NPColor::White, 1, 0, 0, 0);
    mUtil->SetRenderPool(nullptr);
    EXPECT_EQ(mPool.GetElementCount(), 4u);
}

} // namespace NP2DSRenderUtilTestCases
