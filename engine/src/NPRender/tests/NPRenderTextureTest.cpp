/*
 * Checks off-screen rendering through NPRenderTexture against a live GL context. One test reads
 * back the sizes and framebuffer bindings that GL reports, and the other draws a picture into a
 * target and samples it onto the window. Both rely on the shared fixture having started the
 * renderer and set the window viewport. Between bind and unbind, drawing goes to the target;
 * afterwards the window framebuffer must be bound again.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>

#include "NPRenderTestScene.h"
#include "NPRenderTexture.h"

namespace NPRenderTextureTestCases {

namespace {

using namespace rendertest;

class RenderTarget : public RenderFixture {};

// Starts at -1 because a failed query leaves the value untouched, and 0 is a valid binding that
// would hide the failure.
GLint BoundFramebuffer() {
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

TEST_F(RenderTarget, SizesAndTheWindowFramebufferComeBack) {
    // Each side is rounded up to a power of two on its own: 480 and 320 both become 512 here,
    // while 40 x 24 becomes 64 x 32 in the next test.
    NPRenderTexture target(480, 320, NPPixelFormat::RGBA8888);
    EXPECT_TRUE(target.IsComplete());
    EXPECT_EQ(target.GetWidth(), 512u);
    EXPECT_EQ(target.GetHeight(), 512u);
    EXPECT_EQ(static_cast<uint32_t>(BoundFramebuffer()), mContext->WindowFramebuffer());
    EXPECT_EQ(NPRender::GetWindowFramebuffer(), mContext->WindowFramebuffer());

    // The parameter queries read whichever renderbuffer is bound, so the depth buffer has to be
    // bound first.
    glBindRenderbuffer(GL_RENDERBUFFER, target.GetDepthBuffer());
    GLint width = 0;
    GLint height = 0;
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT16);

    target.DoBindFrameBuffer();
    EXPECT_EQ(static_cast<uint32_t>(BoundFramebuffer()), target.GetFrameBuffer());
    target.UnBindFrameBuffer();
    EXPECT_EQ(static_cast<uint32_t>(BoundFramebuffer()), mContext->WindowFramebuffer());

    target.DeleteFrameBuffer();
    EXPECT_EQ(target.GetFrameBuffer(), 0u);
    EXPECT_EQ(target.GetDepthBuffer(), 0u);
}

// Draw a picture into a 40 x 24 target (GL size 64 x 32: it lands in the lower-left corner),
// then draw that corner back onto the window, flipped upright.
TEST_F(RenderTarget, DrawIntoThenSample) {
    NPRenderTexture target(40, 24, NPPixelFormat::RGBA8888);
    std::unique_ptr<NPShaderProgram> colour(MakeProgram(kVertexShader, kColorShader));
    std::unique_ptr<NPShaderProgram> textured(MakeProgram(kVertexShader, kTextureShader));
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};

    std::unique_ptr<NPMesh> picture(MakePlainMesh(colour.get()));
    std::vector<Vertex> quads = Quad(0, 0, w / 2, h, red);
    // Blue comes last because, without a depth test, later triangles win: it covers the top
    // quarter of both the red and the green half.
    for (const std::vector<Vertex>& more : {Quad(w / 2, 0, w, h, green), Quad(0, 0, w, h / 4, blue)}) {
        quads.insert(quads.end(), more.begin(), more.end());
    }
    VertexSource pictureVertices = MakeVertices(quads);
    picture->AddMBufferRef(pictureVertices.ref);
    picture->Update(0);

    target.DoBindFrameBuffer();
    // The picture's vertices span the whole window, so this viewport is what squeezes them into
    // the 40 x 24 corner. The viewport does not belong to the framebuffer, hence the explicit
    // reset after unbinding.
    NPRender::SetViewport(0, 0, 40, 24);
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Transparent, 1.0f, 0);
    picture->Render();
    target.UnBindFrameBuffer();
    NPRender::SetViewport(0, 0, mWidth, mHeight);
    NPRender::Clear(NPRender::ClearColor, NPColor::Black, 1.0f, 0);

    std::unique_ptr<NPMesh> screen(MakePlainMesh(textured.get()));
    auto* textures = new NPPropertyT();
    textures->SetStage(0, &target, NPPropertyT::FilterNearest, NPPropertyT::WrapClamp);
    screen->SetProperty(NPRenderObject::PropTexture, textures);
    const uint8_t white[4] = {255, 255, 255, 255};
    // GL rows run bottom up: the picture's top is at v = 24/32, its bottom at v = 0.
    VertexSource screenVertices = MakeVertices(Quad(0, 0, w, h, white, 0, 24.0f / 32, 40.0f / 64, 0));
    screen->AddMBufferRef(screenVertices.ref);
    screen->Update(0);
    screen->Render();

    // In a 64 x 64 window, row 8 samples v = 0.75 * (1 - 8.5 / 64), about 0.65, which is texel row
    // 20. The blue band fills rows 18 to 23, so an upside-down picture would fail here.
    EXPECT_EQ(At(mWidth / 4, mHeight / 8), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(mWidth * 3 / 4, mHeight / 8), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(mWidth / 4, mHeight * 3 / 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(mWidth * 3 / 4, mHeight * 3 / 4), (Pixel{0, 255, 0, 255}));
}

} // namespace

} // namespace NPRenderTextureTestCases
