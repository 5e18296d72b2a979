/*
 * Pins down the global side of NPRender: what a clear changes, what a fixed scene costs in draws,
 * binds and uploaded bytes, and how GL strings are copied out. GL state and the counters live on
 * from one draw to the next, so the order of calls matters: the tests bring them to a known point
 * with a clear, a first draw or a reset before they measure.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>

#include "NPCommonTexture.h"
#include "NPRenderTestScene.h"

namespace NPRenderCoreTestCases {

namespace {

using namespace rendertest;

class RenderCore : public RenderFixture {};

const Pixel kRedPixel{255, 0, 0, 255};
const Pixel kGreenPixel{0, 255, 0, 255};

TEST_F(RenderCore, ClearSetsValuesAndClearsOnlyTheNamedBuffers) {
    NPRender::Clear(NPRender::ClearColor, NPColor::Red, 1.0f, 0);
    EXPECT_EQ(At(1, 1), kRedPixel);
    // Flags 0 must still store the three clear values, which the queries below read back from GL;
    // only the buffers stay as they were.
    NPRender::Clear(0, NPColor::Green, 0.25f, 3);
    EXPECT_EQ(At(1, 1), kRedPixel) << "flags 0 clear nothing";
    GLfloat colour[4] = {};
    GLfloat depth = 0;
    GLint stencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(depth, 0.25f);
    EXPECT_EQ(stencil, 3);

    // Flags 3 clear colour and depth: a quad at depth 0.5 passes a LESS test only after the
    // depth buffer went back to 1.0.
    std::unique_ptr<NPShaderProgram> program(MakeProgram(kVertexShader, kColorShader));
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(program.get()));
    mesh->GetPropertyZ()->SetEnabled(true);
    mesh->GetPropertyZ()->SetCompare(NPPropertyZ::CompareLess);
    const uint8_t red[4] = {255, 0, 0, 255};
    std::vector<Vertex> quad = Quad(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight), red);
    for (Vertex& v : quad) {
        v.z = -500.0f; // half way to the far plane
    }
    VertexSource vertices = MakeVertices(quad);
    mesh->AddMBufferRef(vertices.ref);
    mesh->Update(0);

    // At depth 0.5 the quad fails LESS against 0.25, so the green of the clear stays visible;
    // against 1.0 further down it passes.
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Green, 0.25f, 0);
    mesh->Render();
    EXPECT_EQ(At(5, 5), kGreenPixel) << "behind the cleared depth";
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Green, 1.0f, 0);
    mesh->Render();
    EXPECT_EQ(At(5, 5), kRedPixel);
    // Depth testing outlives the mesh as GL state. No further draw here would apply the change, so
    // it is pushed by hand to keep it out of later tests.
    mesh->GetPropertyZ()->SetEnabled(false);
    mesh->GetPropertyZ()->SetGLState();
}

// A fixed scene counted frame by frame: a textured, blended mesh with two index regions and a
// plain opaque mesh.
TEST_F(RenderCore, CountersOfAFixedScene) {
    std::unique_ptr<NPShaderProgram> colour(MakeProgram(kVertexShader, kColorShader));
    std::unique_ptr<NPShaderProgram> textured(MakeProgram(kVertexShader, kTextureShader));
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    const uint8_t white[4] = {255, 255, 255, 255};

    std::unique_ptr<NPMesh> opaque(MakePlainMesh(colour.get()));
    VertexSource opaqueVertices = MakeVertices(Quad(0, 0, w, h, white)); // 144 bytes
    opaque->AddMBufferRef(opaqueVertices.ref);
    opaque->Update(0);
    opaque->Render(); // leaves blending off, whatever ran before

    // The opaque mesh is set up before this reset so that its own 144 bytes do not enter the 172
    // expected below.
    NPRender::ResetFrameStats();
    NPCommonTexture texture(2, 2, NPPixelFormat::RGBA8888); // binds once to create
    const uint8_t texels[16] = {};
    texture.Upload(NPRect(0, 0, 2, 2), texels); // binds again, 16 bytes

    std::unique_ptr<NPMesh> blended(MakePlainMesh(textured.get()));
    blended->GetPropertyA()->SetEnabled(true);
    auto* textures = new NPPropertyT();
    textures->SetStage(0, &texture, NPPropertyT::FilterLinear, NPPropertyT::WrapClamp);
    blended->SetProperty(NPRenderObject::PropTexture, textures);
    blended->SetSubmeshCount(2);
    VertexSource blendedVertices = MakeVertices(Quad(0, 0, w, h, white), 2); // 144 bytes
    NPElementSet indexSet;
    indexSet.AddElement(NPElement::TypeUInt16, 2, 1);
    NPMBuffer indices(indexSet, 6, 20, NPMBuffer::UsageIndex, false);
    const uint16_t six[6] = {0, 1, 2, 3, 4, 5};
    indices.Upload(0, sizeof six, six); // 12 bytes
    auto* indexRef = new NPMBufferRef();
    indexRef->SetMBuffer(&indices);
    indexRef->SetSubmeshCount(2);
    indexRef->SetRegionIndex(0, indices.AddRegion(0, 6));
    // Starts at index 3 and so draws the second triangle once more. The two submeshes thus have
    // different counts, 6 and 3, and a mix-up of regions would show in the vertex total.
    indexRef->SetRegionIndex(1, indices.AddRegion(3, 3));
    blended->AddMBufferRef(blendedVertices.ref);
    blended->AddMBufferRef(indexRef);
    blended->Update(0);

    blended->Render();
    opaque->Render();
    const NPRenderStats frame = NPRender::GetStats();
    EXPECT_EQ(frame.drawCalls, 3u);
    EXPECT_EQ(frame.vertices, 6u + 3u + 6u);
    // Creation, upload and drawing bind once each; the second submesh finds the texture already
    // bound and adds nothing.
    EXPECT_EQ(frame.textureBinds, 3u);
    EXPECT_EQ(frame.programChanges, 2u);
    EXPECT_EQ(frame.blendChanges, 2u); // on for the first mesh, off for the second
    EXPECT_EQ(frame.bytesUploaded, 16u + 144u + 12u);
    EXPECT_EQ(frame.primitivesDropped, 0u);

    // The reset also hands the running counts over as those of the last frame, so they stay
    // readable while the new frame starts from 0.
    NPRender::ResetFrameStats();
    EXPECT_EQ(NPRender::GetLastFrameStats().drawCalls, 3u);
    EXPECT_EQ(NPRender::GetStats().drawCalls, 0u);
    opaque->Render();
    opaque->Render();
    EXPECT_EQ(NPRender::GetStats().blendChanges, 0u) << "the state stayed as the last frame left it";
    // Blend changes count only when the state flips, but program changes count once per Render
    // here, even though both calls use the same program.
    EXPECT_EQ(NPRender::GetStats().programChanges, 2u);
    EXPECT_EQ(NPRender::GetStats().textureBinds, 0u);
}

TEST_F(RenderCore, GLStringsAreCutToFit) {
    char renderer[256];
    char version[8];
    // GLES version strings begin with "OpenGL ES", so eight bytes hold "OpenGL " and the
    // terminator.
    NPRender::GetGLStrings(renderer, sizeof renderer, version, sizeof version);
    EXPECT_GT(std::strlen(renderer), 0u);
    EXPECT_EQ(std::strlen(version), 7u);
    EXPECT_EQ(std::strncmp(version, "OpenGL ", 7), 0);
    // A null target with size 0 must be accepted, and a size of 1 leaves room for the terminator
    // alone.
    NPRender::GetGLStrings(nullptr, 0, version, 1);
    EXPECT_EQ(version[0], '\0');
}

} // namespace

} // namespace NPRenderCoreTestCases
