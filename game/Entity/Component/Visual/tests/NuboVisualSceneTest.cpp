#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NP2DSTransRef.h"
#include "NPRender.h"
#include "NPTexture.h"
#include "NPTexturePalette.h"
#include "VisualFixture.h"
#include "r3aAppPath.h"

// A headless scene drawn through the visual manager on a real GLES context: one visual on each
// layer, then the camera moved; the pixels say which layers scrolled.

namespace {

using HalvornGame::NuboVisualComponent;
using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kSize = 256;

// Every texture the scene asks for: 16 x 16 opaque white.
class WhiteTexture : public NPTexture {
public:
    WhiteTexture() {
        mWidth = 16;
        mHeight = 16;
        mFormat = NPPixelFormat::RGBA8888;
        const std::vector<uint8_t> rgba(16 * 16 * 4, 255);
        CreateGLTexture(rgba.data(), static_cast<uint32_t>(rgba.size()));
    }
    bool RecreateGLTexture() override { return false; }
};

NPTexture* MakeWhite(const std::string& /*path*/, bool /*async*/) {
    return new WhiteTexture();
}

// Image file Guid 70: one 16 x 16 image; frame file Guid 52: "Block" shows it.
const char* kModule = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="White.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";
const char* kBlocks =
    R"(<FrameList><Frame ID="0" Name="Block"><ImageRefList><ImageRef Resfile="70" Imageid="0"/>
</ImageRefList></Frame></FrameList>)";

class NuboVisualSceneTest : public visualtest::VisualFixture {
protected:
    static std::string AssetsFolder() {
        const char* source = std::getenv("HALVORN_SOURCE_DIR");
        std::string root = source != nullptr ? source : __FILE__;
        if (source == nullptr) {
            root.erase(root.rfind("/game/Entity/"));
        }
        return root + "/assets";
    }

    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/P.npModule", kModule);
        mSandbox->Bundle().Write("Sprite/G.npSprite", kBlocks);
        NP2DSImageFileMgr::sInstance->AddFile(70, "Sprite/", "P.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(52, "Sprite/", "G.npSprite");
        // The batcher's shaders come from the source tree; sprite files from the sandbox.
        mSavedAppPath = g_AppPath;
        ASSERT_TRUE(r3a::SetAppPath(AssetsFolder().c_str()));
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(kSize);
        NPRender::sInstance->SetResolutionH(kSize);
        NPRender::SetViewport(0, 0, kSize, kSize);
        NP2DSRenderStep::Init();
        ASSERT_TRUE(NP2DSRenderStep::sInstance != nullptr && NP2DSRenderStep::sInstance->IsReady());
        NP2DSRenderUtil::Init();
        // After the renderer, which starts with an empty texture table.
        NPTexturePalette::SetTextureFactory(&MakeWhite);
        NP2DSTextureCache::Init();
        ASSERT_TRUE(r3a::SetAppPath(mSandbox->Bundle().Path().c_str()));
    }

    void TearDown() override {
        VisualFixture::TearDown();
        NP2DSRenderUtil::ShutDown();
        NP2DSRenderStep::ShutDown();
        NPRender::ShutDown();
        NP2DSTextureCache::ShutDown();
        NPTexturePalette::SetTextureFactory(nullptr);
        if (!mSavedAppPath.empty()) {
            r3a::SetAppPath(mSavedAppPath.c_str());
        }
        testsupport::GLTestContext::Get();
    }

    // A block visual on layer at (x, y).
    Made Block(uint32_t id, int32_t layer, float x, float y) {
        Json::Value settings = visualtest::Settings(0, false, "Block");
        settings["SpriteName"] = "G.npSprite";
        return Make(id, settings, layer, true, x, y);
    }

    void Draw() {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        Manager().Update(0.016f);
        Manager().Display();
        NP2DSRenderStep::sInstance->RenderImmediate();
    }

    // Whether the middle of a 16-pixel block whose top left is (x, y) is drawn.
    bool Lit(int x, int y) const {
        const Pixel p = mContext->ReadPixel(x + 8, y + 8);
        return p.r > 200 && p.g > 200 && p.b > 200;
    }

    testsupport::GLTestContext* mContext = nullptr;
    std::string mSavedAppPath;
};

TEST_F(NuboVisualSceneTest, OnlyTheMiddleLayerScrollsWithTheCamera) {
    Block(1, 0, 20.0f, 40.0f);
    Block(2, 1, 100.0f, 40.0f);
    Block(3, 2, 180.0f, 40.0f);
    Draw();
    EXPECT_TRUE(Lit(20, 40));
    EXPECT_TRUE(Lit(100, 40));
    EXPECT_TRUE(Lit(180, 40));
    EXPECT_FALSE(Lit(60, 40));

    Manager().SetCameraOffset({40.0f, -100.0f});
    Draw();
    EXPECT_TRUE(Lit(20, 40)) << "layer 0 moved";
    EXPECT_TRUE(Lit(180, 40)) << "layer 2 moved";
    EXPECT_FALSE(Lit(100, 40)) << "layer 1 stood still";
    EXPECT_TRUE(Lit(60, 140)) << "layer 1 not at its camera place";
}

TEST_F(NuboVisualSceneTest, LaterLayersDrawOverEarlierOnes) {
    // Layer 2 white over layer 0 at the same place; hiding the top one leaves the one below.
    auto below = Block(1, 0, 50.0f, 50.0f);
    auto above = Block(2, 2, 50.0f, 50.0f);
    above.visual->GetNode()->SetBColor(NPColor(1.0f, 0.0f, 0.0f, 1.0f));
    // Texture mode 1 tints the texture with the colour.
    above.visual->GetNode()->SetTexEnv(1);
    Draw();
    Pixel p = mContext->ReadPixel(58, 58);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 50) << "layer 0 drawn over layer 2";
    above.visual->SetVisible(false);
    Draw();
    p = mContext->ReadPixel(58, 58);
    EXPECT_GT(p.g, 200);
    (void)below;
}

} // namespace
