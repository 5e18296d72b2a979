/*
 * Draws one 16-pixel white block through several render nodes and reads pixels back to see where
 * it appeared. The nodes hang under a frame visual that shows nothing itself, so every lit pixel
 * comes from them. SetUp needs the GL context before the renderer, and the renderer before the
 * first Draw; each test then changes the nodes, calls Draw and probes with Lit.
 */
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "MultiFrameRef.h"
#include "NP2DSRenderStep.h"
#include "NPRender.h"
#include "SceneObjectRules.h"
#include "VisualFixture.h"
#include "VisualGLScene.h"

// One frame drawn at several render nodes of a visual, on a real GLES context: the pixels say
// which nodes were drawn and where.

namespace {

using HalvornGame::MultiFrameRef;
using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kSize = 256;

// Resfile 70 in the frame list below refers to this module, so the two numbers and the id given to
// AddFile in SetUp have to agree.
const char* kModule = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="White.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";
const char* kBlocks =
    R"(<FrameList><Frame ID="0" Name="Block"><ImageRefList><ImageRef Resfile="70" Imageid="0"/>
</ImageRefList></Frame></FrameList>)";

Zudad::Transform At(float x, float y, float scaleX = 1.0f) {
    Zudad::Transform t;
    t.position = {x, y};
    t.scale = {scaleX, 1.0f};
    return t;
}

class MultiFrameRefSceneTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/P.npModule", kModule);
        mSandbox->Bundle().Write("Sprite/G.npSprite", kBlocks);
        NP2DSImageFileMgr::sInstance->AddFile(70, "Sprite/", "P.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(52, "Sprite/", "G.npSprite");
        ASSERT_TRUE(visualtest::StartRenderer(kSize, mSandbox->Bundle().Path()))
            << "the batcher's shaders did not build";
    }
    void TearDown() override {
        // The visuals go while the renderer they draw with is still running.
        VisualFixture::TearDown();
        visualtest::StopRenderer();
        testsupport::GLTestContext::Get();
    }
    void Draw() {
        // Without the clear, pixels lit by an earlier Draw would pass for nodes drawn now, and the
        // checks after a removal would fail.
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        Manager().Update(0.016f);
        Manager().Display();
        NP2DSRenderStep::sInstance->RenderImmediate();
    }
    bool Lit(int x, int y) const {
        const Pixel p = mContext->ReadPixel(x, y);
        return p.r > 200 && p.g > 200 && p.b > 200;
    }
    testsupport::GLTestContext* mContext = nullptr;
};

TEST_F(MultiFrameRefSceneTest, DrawsTheFrameOncePerVisibleNode) {
    // A frame visual that shows nothing itself, at (20, 40), carrying the pieces.
    Json::Value settings = visualtest::Settings(0, false);
    settings["SpriteName"] = "G.npSprite";
    Made made = Make(1, settings, 1, true, 20.0f, 40.0f);
    auto* pieces = new MultiFrameRef(nullptr);
    HalvornGame::SceneObjectRules::ShowFrame(pieces, NP2DSFrameFileMgr::sInstance->GetFileID("Sprite/", "G.npSprite", true),
                                             "Block");
    made.visual->GetNode()->AddChild(pieces);
    pieces->AddRenderNode(0, At(0, 0), true);
    pieces->AddRenderNode(1, At(40, 0, 2.0f), true);
    pieces->AddRenderNode(2, At(100, 0), false);
    Draw();
    // With the visual at (20, 40), node 0 covers x 20 to 36, node 1 60 to 92 and node 2 would
    // cover 120 to 136, all from y 40 to 56. Pixel 88 is lit only if the stretch works, as an
    // unstretched block would end at 76; 48 lies in the gap.
    EXPECT_TRUE(Lit(28, 48));
    EXPECT_TRUE(Lit(64, 48));
    EXPECT_TRUE(Lit(88, 48)) << "the second piece is stretched to 32";
    EXPECT_FALSE(Lit(48, 48));
    EXPECT_FALSE(Lit(128, 48)) << "a hidden node is drawn";

    pieces->UpdateRenderNode(2, At(100, 0), true);
    pieces->RemoveRenderNode(0);
    Draw();
    EXPECT_FALSE(Lit(28, 48));
    EXPECT_TRUE(Lit(128, 48));
    // The hidden node counted too, so three nodes less the removed one leave two.
    EXPECT_EQ(pieces->GetRenderNodes().size(), 2u);

    pieces->ClearRenderNodes();
    Draw();
    EXPECT_FALSE(Lit(64, 48));
    EXPECT_FALSE(Lit(128, 48));
}

} // namespace
