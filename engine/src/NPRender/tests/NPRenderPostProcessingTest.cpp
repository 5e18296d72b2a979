#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NPElementSet.h"
#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPPShader.h"
#include "NPRender.h"
#include "NPRenderPostProcessing.h"
#include "NPRenderTexture.h"
#include "NPShaderProgram.h"
#include "NPVShader.h"
#include "r3aAppPath.h"

namespace NPRenderPostProcessingTestCases {

namespace {

using Pixel = testsupport::GLTestContext::Pixel;
using Vertex = NP2DSRenderPool::Vertex;

// ctest names the source tree; run by hand, the tree is found from this file's own path.
std::string AssetsFolder() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NPRender/tests/"));
    }
    return root + "/assets";
}

// The renderer on the test window with a render resolution of 48 x 40 (no power of two), the
// batcher to draw scenes, and the shipped pass program.
class PostProcessing : public ::testing::Test {
protected:
    static constexpr uint32_t kSceneW = 48;
    static constexpr uint32_t kSceneH = 40;

    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(64, 64);
        ASSERT_NE(mContext, nullptr);
        mSavedAppPath = g_AppPath;
        ASSERT_TRUE(r3a::SetAppPath(AssetsFolder().c_str()));
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(kSceneW);
        NPRender::sInstance->SetResolutionH(kSceneH);
        NPRender::SetViewport(0, 0, mContext->Width(), mContext->Height());
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        NP2DSRenderStep::Init();
        ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady());

        auto* vs = new NPVShader();
        auto* ps = new NPPShader();
        ASSERT_TRUE(vs->CompilerFromFile("Shader/PostProcessVS.shader")) << vs->GetInfoLog();
        ASSERT_TRUE(ps->CompilerFromFile("Shader/DefaultPS.shader")) << ps->GetInfoLog();
        mProgram.reset(new NPShaderProgram());
        mProgram->SetVShader(vs);
        mProgram->SetPShader(ps);
        ASSERT_TRUE(mProgram->DoLink()) << mProgram->GetInfoLog();
    }

    void TearDown() override {
        mProgram.reset();
        NP2DSRenderStep::ShutDown();
        NPRender::ShutDown();
        if (!mSavedAppPath.empty()) {
            r3a::SetAppPath(mSavedAppPath.c_str());
        }
    }

    // A vertex-colour rectangle in scene pixels.
    static void Rect(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) {
        const Vertex v[4] = {{x0, y0, 0, 0, 0, r, g, b, 255},
                             {x1, y1, 0, 0, 0, r, g, b, 255},
                             {x0, y1, 0, 0, 0, r, g, b, 255},
                             {x1, y0, 0, 0, 0, r, g, b, 255}};
        NP2DSRenderStep::sInstance->AddNARect(v, NP2DSRenderStep::kNoTexture, 4, 0);
    }

    static uint32_t BoundFramebuffer() {
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return static_cast<uint32_t>(bound);
    }

    // The window pixel showing scene pixel (x, y) after the pass is drawn with the viewport of the
    // render resolution, which sits in the window's lower-left corner.
    Pixel SceneAt(int x, int y) const {
        return mContext->ReadPixel(x, mContext->Height() - static_cast<int>(kSceneH) + y);
    }

    testsupport::GLTestContext* mContext = nullptr;
    std::unique_ptr<NPShaderProgram> mProgram;
    std::string mSavedAppPath;
};

struct QuadCase {
    uint32_t width, height;
    uint32_t texWidth, texHeight;
    float u, v; // the far texture coordinates of the quad
};

class PostProcessingQuad : public PostProcessing, public ::testing::WithParamInterface<QuadCase> {};

// The default quad covers clip space and samples exactly the drawn lower-left part of the target.
TEST_P(PostProcessingQuad, SamplesTheDrawnCorner) {
    const QuadCase& c = GetParam();
    NPRenderPostProcessing pass(mProgram.get(), c.width, c.height);
    NPRenderTexture* target = pass.GetRenderTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), c.texWidth);
    EXPECT_EQ(target->GetHeight(), c.texHeight);
    EXPECT_TRUE(target->IsComplete());
    GLint depthW = 0;
    GLint depthH = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, target->GetDepthBuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &depthW);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &depthH);
    EXPECT_EQ(depthW, static_cast<GLint>(c.texWidth));
    EXPECT_EQ(depthH, static_cast<GLint>(c.texHeight));

    const float want[6][5] = {{-1, -1, 0, 0, 0},  {1, -1, 0, c.u, 0},  {-1, 1, 0, 0, c.v},
                              {1, -1, 0, c.u, 0}, {1, 1, 0, c.u, c.v}, {-1, 1, 0, 0, c.v}};
    const NPMBuffer* vb = pass.GetVertexBuffer();
    ASSERT_NE(vb, nullptr);
    ASSERT_EQ(vb->GetStride(), 20u);
    ASSERT_EQ(vb->GetElementCount(), 6u);
    const float* got = reinterpret_cast<const float*>(vb->GetData());
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(got[i * 5 + k], want[i][k]) << "vertex " << i << " float " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, PostProcessingQuad,
                         ::testing::Values(QuadCase{480, 320, 512, 512, 0.9375f, 0.625f},
                                           QuadCase{512, 512, 512, 512, 1.0f, 1.0f},
                                           QuadCase{48, 40, 64, 64, 0.75f, 0.625f}),
                         [](const ::testing::TestParamInfo<QuadCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Begin, a scene through the batcher, End, Render: the copy shows the scene upright and unscaled
// where the render resolution's viewport puts it.
TEST_F(PostProcessing, CopyLandsWhereTheSceneWas) {
    NPRenderPostProcessing pass(mProgram.get(), kSceneW, kSceneH);
    pass.Begin();
    EXPECT_EQ(BoundFramebuffer(), pass.GetRenderTexture()->GetFrameBuffer());
    Rect(0, 0, 24, 20, 255, 0, 0);   // top-left quarter
    Rect(24, 20, 48, 40, 0, 255, 0); // bottom-right quarter
    Rect(40, 0, 48, 4, 0, 0, 255);   // top-right corner
    NP2DSRenderStep::sInstance->RenderImmediate();
    pass.End();
    EXPECT_EQ(BoundFramebuffer(), mContext->WindowFramebuffer());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(kSceneW));
    EXPECT_EQ(viewport[3], static_cast<GLint>(kSceneH));

    NPRender::Clear(NPRender::ClearColor, NPColor::White, 1.0f, 0);
    pass.Render();
    EXPECT_EQ(SceneAt(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(SceneAt(23, 19), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(SceneAt(24, 20), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(SceneAt(47, 39), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(SceneAt(44, 1), (Pixel{0, 0, 255, 255}));
    // What the scene left empty is the target's transparent clear colour, copied as it is.
    EXPECT_EQ(SceneAt(30, 10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(SceneAt(10, 30), (Pixel{0, 0, 0, 0}));
    // Outside the viewport nothing was drawn.
    EXPECT_EQ(mContext->ReadPixel(56, 2), (Pixel{255, 255, 255, 255}));
}

// The target's depth buffer has 16 bits. Overlapping opaque quads A, B, C, with A and C on one
// texture, are drawn A, C, B; C must still cover B wherever in the batch the three land.
TEST_F(PostProcessing, SceneInTargetKeepsSubmissionOrder) {
    NPRenderPostProcessing pass(mProgram.get(), kSceneW, kSceneH);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    auto band = [](float x0, float x1, uint8_t r, uint8_t g) {
        return std::vector<Vertex>{{x0, 0, 0, 0, 0, r, g, 0, 255},
                                   {x1, 40, 0, 0, 0, r, g, 0, 255},
                                   {x0, 40, 0, 0, 0, r, g, 0, 255},
                                   {x1, 0, 0, 0, 0, r, g, 0, 255}};
    };
    const std::vector<Vertex> a = band(0, 30, 255, 0);
    const std::vector<Vertex> b = band(10, 40, 0, 255);
    const std::vector<Vertex> c = band(20, 48, 255, 0);
    // Primitives queued before move the three through every rounding phase of the depth buffer.
    for (int before = 0; before < 24; ++before) {
        pass.Begin();
        for (int i = 0; i < before; ++i) {
            Rect(-10, -10, -5, -5, 0, 0, 0);
        }
        step->AddNARect(a.data(), 7, 4, 0);
        step->AddNARect(b.data(), 8, 4, 0);
        step->AddNARect(c.data(), 7, 4, 0);
        step->RenderImmediate();
        pass.End();
        pass.Render();
        ASSERT_EQ(SceneAt(25, 20), (Pixel{255, 0, 0, 255})) << before << " primitives before";
        ASSERT_EQ(SceneAt(15, 20), (Pixel{0, 255, 0, 255})) << before << " primitives before";
    }
}

// End goes back to the framebuffer that was bound when Begin ran, never to a fixed name; without
// a Begin it goes to the window's.
TEST_F(PostProcessing, EndBindsBackTheFramebufferOfBegin) {
    NPRenderPostProcessing pass(mProgram.get(), 32, 32);
    pass.End();
    EXPECT_EQ(BoundFramebuffer(), mContext->WindowFramebuffer());

    NPRenderTexture outer(16, 16, NPPixelFormat::RGBA8888);
    outer.DoBindFrameBuffer();
    pass.Begin();
    pass.Begin(); // a repeated Begin must not make the pass its own way back
    pass.End();
    EXPECT_EQ(BoundFramebuffer(), outer.GetFrameBuffer());
    outer.UnBindFrameBuffer();
    EXPECT_EQ(BoundFramebuffer(), mContext->WindowFramebuffer());
}

// A vertex buffer handed to the pass is drawn instead of the default quad and deleted with the
// pass (the sanitizer build reports a leak or a double delete).
TEST_F(PostProcessing, DrawsAndOwnsTheBuffersItIsGiven) {
    NPElementSet elements;
    elements.AddElement(NPElement::TypeFloat, 4, 3);
    elements.AddElement(NPElement::TypeFloat, 4, 2);
    auto* vb = new NPMBuffer(elements, 6, 18, NPMBuffer::UsageVertex, true);
    // The left half of clip space, sampling the left half of the drawn scene.
    const float u = 0.5f * kSceneW / 64.0f;
    const float v = static_cast<float>(kSceneH) / 64.0f;
    const float quad[30] = {-1, -1, 0, 0, 0, 0, -1, 0, u, 0, -1, 1, 0, 0, v,
                            0,  -1, 0, u, 0, 0, 1,  0, u, v, -1, 1, 0, 0, v};
    vb->Upload(0, sizeof(quad), quad);
    auto* ref = new NPMBufferRef();
    ref->SetMBuffer(vb);
    ref->SetBinding(0, "POSITION", 0);
    ref->SetBinding(1, "TEXCOORD", 0);

    auto pass = std::make_unique<NPRenderPostProcessing>(mProgram.get(), kSceneW, kSceneH, nullptr, ref);
    EXPECT_EQ(pass->GetVertexBuffer(), vb);
    pass->Begin();
    Rect(0, 0, 48, 40, 255, 0, 0);
    NP2DSRenderStep::sInstance->RenderImmediate();
    pass->End();
    NPRender::Clear(NPRender::ClearColor, NPColor::White, 1.0f, 0);
    pass->Render();
    EXPECT_EQ(SceneAt(10, 20), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(SceneAt(40, 20), (Pixel{255, 255, 255, 255}));
    pass.reset();
}

} // namespace

} // namespace NPRenderPostProcessingTestCases
