#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "MultiFrameRef.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTransRef.h"
#include "NPRender.h"
#include "SceneObjectRules.h"
#include "VisualFixture.h"
#include "VisualGLScene.h"

namespace NuboVisualSceneTestCases {

// A headless scene drawn through the visual manager on a real GLES context: one visual on each
// layer, then the camera moved; the pixels say which layers scrolled.

namespace {

using HalvornGame::NuboVisualComponent;
using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kSize = 256;

// Image file Guid 70: one 16 x 16 image; frame file Guid 52: "Block" shows it.
const char* kModule = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="White.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";
const char* kBlocks =
    R"(<FrameList><Frame ID="0" Name="Block"><ImageRefList><ImageRef Resfile="70" Imageid="0"/>
</ImageRefList></Frame></FrameList>)";

class NuboVisualSceneTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/P.npModule", kModule);
        mSandbox->Bundle().Write("Sprite/G.npSprite", kBlocks);
        NP2DSImageFileMgr::sInstance->AddFile(70, "Sprite/", "P.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(52, "Sprite/", "G.npSprite");
        // The sandbox puts the file layer back when it goes.
        ASSERT_TRUE(visualtest::StartRenderer(kSize, mSandbox->Bundle().Path()))
            << "the batcher's shaders did not build";
    }

    void TearDown() override {
        VisualFixture::TearDown();
        visualtest::StopRenderer();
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

// One frame drawn at several render nodes of a visual's node: the pixels say which nodes were
// drawn and where.
TEST_F(NuboVisualSceneTest, AMultiFrameNodeDrawsItsFrameOncePerVisibleRenderNode) {
    using HalvornGame::MultiFrameRef;
    const auto at = [](float x, float scaleX) {
        Zudad::Transform t;
        t.position = {x, 0.0f};
        t.scale = {scaleX, 1.0f};
        return t;
    };
    const auto lit = [this](int x, int y) {
        const Pixel p = mContext->ReadPixel(x, y);
        return p.r > 200 && p.g > 200 && p.b > 200;
    };
    // A frame visual that shows nothing itself, at (20, 40), carrying the pieces.
    Json::Value settings = visualtest::Settings(0, false);
    settings["SpriteName"] = "G.npSprite";
    Made made = Make(1, settings, 1, true, 20.0f, 40.0f);
    auto* pieces = new MultiFrameRef(nullptr);
    HalvornGame::SceneObjectRules::ShowFrame(
        pieces, NP2DSFrameFileMgr::sInstance->GetFileID("Sprite/", "G.npSprite", true), "Block");
    made.visual->GetNode()->AddChild(pieces);
    pieces->AddRenderNode(0, at(0, 1.0f), true);
    pieces->AddRenderNode(1, at(40, 2.0f), true);
    pieces->AddRenderNode(2, at(100, 1.0f), false);
    Draw();
    EXPECT_TRUE(lit(28, 48));
    EXPECT_TRUE(lit(64, 48));
    EXPECT_TRUE(lit(88, 48)) << "the second piece is stretched to 32";
    EXPECT_FALSE(lit(48, 48));
    EXPECT_FALSE(lit(128, 48)) << "a hidden node is drawn";

    pieces->UpdateRenderNode(2, at(100, 1.0f), true);
    pieces->RemoveRenderNode(0);
    Draw();
    EXPECT_FALSE(lit(28, 48));
    EXPECT_TRUE(lit(128, 48));
    EXPECT_EQ(pieces->GetRenderNodes().size(), 2u);

    pieces->ClearRenderNodes();
    Draw();
    EXPECT_FALSE(lit(64, 48));
    EXPECT_FALSE(lit(128, 48));
}

} // namespace

} // namespace NuboVisualSceneTestCases
