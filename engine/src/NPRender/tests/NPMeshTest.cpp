#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <vector>

#include "NPCommonTexture.h"
#include "NPPropertyS.h"
#include "NPRenderTestScene.h"

namespace NPMeshTestCases {

namespace {

using namespace rendertest;

constexpr uint8_t kRed[4] = {255, 0, 0, 255};
constexpr uint8_t kGreen[4] = {0, 255, 0, 255};
constexpr uint8_t kBlue[4] = {0, 0, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

TEST(NPElementSet, OffsetsFollowAppendOrder) {
    const NPElementSet set = VertexElements();
    ASSERT_EQ(set.GetElementCount(), 3u);
    EXPECT_EQ(set.GetElement(0).offset, 0u);
    EXPECT_EQ(set.GetElement(1).offset, 12u);
    EXPECT_EQ(set.GetElement(2).offset, 20u);
    EXPECT_EQ(set.GetStride(), 24u);
    NPElementSet copy;
    copy.AddElement(NPElement::TypeUInt16, 2, 1);
    copy = set;
    EXPECT_EQ(copy.GetStride(), 24u);
    EXPECT_EQ(copy.GetElement(2).offset, 20u);
}

TEST(NPMBuffer, UploadStaysInsideAndRegionsAreKept) {
    NPElementSet indices;
    indices.AddElement(NPElement::TypeUInt16, 2, 1);
    NPMBuffer buffer(indices, 6, 18, NPMBuffer::UsageIndex, true);
    EXPECT_EQ(buffer.GetByteSize(), 12u);
    ASSERT_EQ(buffer.GetRegions().size(), 1u);
    EXPECT_EQ(buffer.GetRegion(0)->count, 6u);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(buffer.Upload(8, 4, bytes));
    EXPECT_EQ(std::memcmp(buffer.GetData() + 8, bytes, 4), 0);
    EXPECT_FALSE(buffer.Upload(10, 4, bytes)) << "would write past the end";
    EXPECT_EQ(buffer.AddRegion(6, 3), 1u);
}

TEST(NPMBufferRef, BindingsAndSubmeshesResizeKeepingWhatTheyHad) {
    NPMBuffer three(VertexElements(), 4, 20, NPMBuffer::UsageVertex, true);
    NPElementSet oneSet;
    oneSet.AddElement(NPElement::TypeFloat, 4, 3);
    NPMBuffer one(oneSet, 4, 20, NPMBuffer::UsageVertex, true);
    NPMBufferRef ref;
    ref.SetMBuffer(&three);
    ASSERT_EQ(ref.GetBindingCount(), 3u);
    ref.SetBinding(0, "POSITION", 0);
    ref.SetBinding(1, "TEXCOORD", 2);
    EXPECT_EQ(ref.GetBinding(1)->id, 6);
    ref.SetMBuffer(&one);
    ASSERT_EQ(ref.GetBindingCount(), 1u);
    EXPECT_EQ(ref.GetBinding(0)->name, "POSITION");
    ref.SetMBuffer(nullptr);
    EXPECT_EQ(ref.GetBindingCount(), 0u);

    ref.SetSubmeshCount(1);
    ref.SetRegionIndex(0, 3);
    ref.SetSubmeshCount(2);
    EXPECT_EQ(ref.GetRegionIndex(0), 3u);
    EXPECT_EQ(ref.GetRegionIndex(1), 0u);
    ref.SetSubmeshCount(0);
    EXPECT_EQ(ref.GetSubmeshCount(), 0u);
}

class MeshDraw : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        mProgram.reset(MakeProgram(kVertexShader, kColorShader));
    }
    void TearDown() override {
        mProgram.reset();
        RenderFixture::TearDown();
    }

    // Three quads side by side (red, green, blue thirds), as four corners each.
    std::vector<Vertex> ThreeQuadCorners() const {
        std::vector<Vertex> corners;
        const uint8_t* colours[3] = {kRed, kGreen, kBlue};
        const float third = static_cast<float>(mWidth) / 3;
        for (int q = 0; q < 3; ++q) {
            const std::vector<Vertex> quad =
                Quad(q * third, 0, (q + 1) * third, static_cast<float>(mHeight), colours[q]);
            corners.insert(corners.end(), {quad[0], quad[1], quad[2], quad[4]}); // tl, br, bl, tr
        }
        return corners;
    }

    // The index buffer of the three quads: e, e+1, e+2, e, e+3, e+1 for each.
    std::unique_ptr<NPMBuffer> QuadIndices() const {
        NPElementSet set;
        set.AddElement(NPElement::TypeUInt16, 2, 1);
        std::unique_ptr<NPMBuffer> buffer(new NPMBuffer(set, 18, 20, NPMBuffer::UsageIndex, true));
        for (uint16_t q = 0; q < 3; ++q) {
            const uint16_t e = static_cast<uint16_t>(4 * q);
            const uint16_t six[6] = {e, static_cast<uint16_t>(e + 1), static_cast<uint16_t>(e + 2),
                                     e, static_cast<uint16_t>(e + 3), static_cast<uint16_t>(e + 1)};
            buffer->Upload(12u * q, 12, six);
        }
        return buffer;
    }

    Pixel Third(int q, float fx, float fy) const {
        return At(static_cast<int>((q + fx) * mWidth / 3), static_cast<int>(fy * mHeight));
    }

    std::unique_ptr<NPShaderProgram> mProgram;
};

// Index region {6, 3}: three indices from byte 12, the first triangle (tl, br, bl) of the middle
// quad, so only its lower-left half shows; region {0, 6} of a second submesh draws the first quad.
TEST_F(MeshDraw, IndexRegionsDrawOnlyTheirTriangles) {
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
    mesh->SetSubmeshCount(2);
    VertexSource vertices = MakeVertices(ThreeQuadCorners(), 2);
    std::unique_ptr<NPMBuffer> indices = QuadIndices();
    const uint32_t firstTriangleOfMiddle = indices->AddRegion(6, 3);
    const uint32_t firstQuad = indices->AddRegion(0, 6);
    auto* indexRef = new NPMBufferRef();
    indexRef->SetMBuffer(indices.get());
    indexRef->SetBinding(0, "INDEX", 0);
    indexRef->SetSubmeshCount(2);
    indexRef->SetRegionIndex(0, firstTriangleOfMiddle);
    indexRef->SetRegionIndex(1, firstQuad);
    mesh->AddMBufferRef(indexRef); // the index reference may come first
    mesh->AddMBufferRef(vertices.ref);
    mesh->Update(0);
    mesh->Render();

    EXPECT_EQ(Third(1, 0.2f, 0.8f), (Pixel{0, 255, 0, 255})) << "lower-left half of the middle quad";
    EXPECT_EQ(Third(1, 0.8f, 0.2f), kBlack) << "its other triangle is outside the region";
    EXPECT_EQ(Third(0, 0.5f, 0.5f), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(Third(2, 0.5f, 0.5f), kBlack);
    EXPECT_EQ(NPRender::GetStats().drawCalls, 2u);
    EXPECT_EQ(NPRender::GetStats().vertices, 9u);
}

// A buffer in a GL buffer object draws what the same buffer draws from client memory: index
// region {6, 3} shows the lower-left half of the middle quad, attribute pointers start at the
// vertex region. An Upload into static storage reaches GL's copy; stream storage shows what was
// last sent. Every draw leaves 0 bound to both targets, as the client-memory users expect.
TEST_F(MeshDraw, GLBuffersDrawAsClientMemoryDoes) {
    struct StorageCase {
        NPMBuffer::Storage vertices;
        NPMBuffer::Storage indices;
    };
    const StorageCase cases[] = {
        {NPMBuffer::StorageClient, NPMBuffer::StorageStatic},
        {NPMBuffer::StorageStatic, NPMBuffer::StorageClient},
        {NPMBuffer::StorageStream, NPMBuffer::StorageStatic},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.vertices) * 10 + static_cast<int>(c.indices));
        NPRender::Clear(NPRender::ClearColor, NPColor::Black, 1.0f, 0);
        std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
        // Twelve corners of three quads, then the same three again: the region starts at the second set.
        std::vector<Vertex> corners = ThreeQuadCorners();
        const std::vector<Vertex> again = ThreeQuadCorners();
        corners.insert(corners.end(), again.begin(), again.end());
        VertexSource vertices = MakeVertices(corners);
        vertices.ref->SetRegionIndex(0, vertices.buffer->AddRegion(12, 12));
        std::unique_ptr<NPMBuffer> indices = QuadIndices();
        auto* indexRef = new NPMBufferRef();
        indexRef->SetMBuffer(indices.get());
        indexRef->SetBinding(0, "INDEX", 0);
        indexRef->SetSubmeshCount(1);
        indexRef->SetRegionIndex(0, indices->AddRegion(6, 3));
        mesh->AddMBufferRef(vertices.ref);
        mesh->AddMBufferRef(indexRef);
        ASSERT_TRUE(vertices.buffer->MakeGLBuffer(c.vertices));
        ASSERT_TRUE(indices->MakeGLBuffer(c.indices));
        EXPECT_EQ(vertices.buffer->GetGLBuffer() != 0, c.vertices != NPMBuffer::StorageClient);
        if (c.vertices == NPMBuffer::StorageStream) {
            ASSERT_TRUE(vertices.buffer->SendStream(vertices.buffer->GetByteSize()));
        }
        mesh->Update(0);
        mesh->Render();
        EXPECT_EQ(Third(1, 0.2f, 0.8f), (Pixel{0, 255, 0, 255}));
        EXPECT_EQ(Third(1, 0.8f, 0.2f), kBlack);
        EXPECT_EQ(Third(0, 0.5f, 0.5f), kBlack);

        // The middle quad of the second set turns blue in the client memory and, by the
        // storage's own way, in GL.
        std::vector<Vertex> blue = ThreeQuadCorners();
        for (Vertex& v : blue) {
            v.r = 0;
            v.g = 0;
            v.b = 255;
        }
        const std::vector<uint8_t> bytes = VertexBytes(blue);
        const uint32_t stride = vertices.buffer->GetStride();
        ASSERT_TRUE(vertices.buffer->Upload(16 * stride, 4 * stride, bytes.data() + 4 * stride));
        if (c.vertices == NPMBuffer::StorageStream) {
            ASSERT_TRUE(vertices.buffer->SendStream(vertices.buffer->GetByteSize()));
        }
        mesh->Render();
        EXPECT_EQ(Third(1, 0.2f, 0.8f), (Pixel{0, 0, 255, 255}));

        GLint arrayBinding = -1;
        GLint elementBinding = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBinding);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
        EXPECT_EQ(arrayBinding, 0);
        EXPECT_EQ(elementBinding, 0);
    }
    // A buffer gets one GL buffer object: no other storage afterwards, and stream sends only
    // for stream storage and inside the buffer.
    VertexSource other = MakeVertices(ThreeQuadCorners());
    EXPECT_FALSE(other.buffer->SendStream(0));
    ASSERT_TRUE(other.buffer->MakeGLBuffer(NPMBuffer::StorageStream));
    EXPECT_FALSE(other.buffer->MakeGLBuffer(NPMBuffer::StorageStatic));
    EXPECT_FALSE(other.buffer->SendStream(other.buffer->GetByteSize() + 1));
    delete other.ref;
}

// Without an index buffer each submesh draws its region's vertices, from the region's first.
TEST_F(MeshDraw, VertexRegionsDrawFromTheirFirstVertex) {
    std::vector<Vertex> triangles;
    const uint8_t* colours[3] = {kRed, kGreen, kBlue};
    const float third = static_cast<float>(mWidth) / 3;
    for (int q = 0; q < 3; ++q) {
        const std::vector<Vertex> quad =
            Quad(q * third, 0, (q + 1) * third, static_cast<float>(mHeight), colours[q]);
        triangles.insert(triangles.end(), quad.begin(), quad.end());
    }
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
    VertexSource vertices = MakeVertices(triangles);
    vertices.ref->SetRegionIndex(0, vertices.buffer->AddRegion(12, 6));
    mesh->AddMBufferRef(vertices.ref);
    mesh->Update(0);
    mesh->Render();
    EXPECT_EQ(Third(2, 0.5f, 0.5f), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(Third(0, 0.5f, 0.5f), kBlack);
    EXPECT_EQ(Third(1, 0.5f, 0.5f), kBlack);

    // A region reaching past the buffer is not drawn (GL would read past the client memory).
    NPRender::ResetFrameStats();
    vertices.buffer->GetRegions()[1] = NPMBuffer::Region{15, 6};
    mesh->Render();
    EXPECT_EQ(NPRender::GetStats().drawCalls, 0u);

    // Invisible: nothing at all.
    vertices.buffer->GetRegions()[1] = NPMBuffer::Region{0, 6};
    mesh->SetVisible(false);
    mesh->Render();
    EXPECT_EQ(NPRender::GetStats().drawCalls, 0u);
    EXPECT_EQ(Third(0, 0.5f, 0.5f), kBlack);
}

// The final matrix moves the mesh; a program without "matrixMVP" draws in clip space unchanged.
TEST_F(MeshDraw, MVPIsLoadedOnlyWhereTheProgramHasIt) {
    std::unique_ptr<NPMesh> moved(MakePlainMesh(mProgram.get()));
    const float half = static_cast<float>(mWidth) / 2;
    VertexSource left = MakeVertices(Quad(0, 0, half, static_cast<float>(mHeight), kRed));
    moved->AddMBufferRef(left.ref);
    moved->GetLocalTransform().SetTranslation(NPVector3(half, 0, 0));
    moved->Update(0);
    moved->Render();
    EXPECT_EQ(At(mWidth * 3 / 4, mHeight / 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(mWidth / 4, mHeight / 2), kBlack);

    const char* clipSpace = R"(
attribute vec4 POSITION;
attribute vec4 COLOR;
varying lowp vec4 color;
void main() { gl_Position = POSITION; color = COLOR / 255.0; }
)";
    std::unique_ptr<NPShaderProgram> plain(MakeProgram(clipSpace, kColorShader));
    ASSERT_EQ(plain->GetUnif("matrixMVP"), nullptr);
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(plain.get()));
    VertexSource clip = MakeVertices(Quad(-1, -1, 0, 1, kBlue)); // the left half of clip space
    mesh->AddMBufferRef(clip.ref);
    mesh->Update(0);
    mesh->Render();
    EXPECT_EQ(At(mWidth / 4, mHeight / 2), (Pixel{0, 0, 255, 255}));
}

// Each property, applied, leaves the GL state its codes name.
TEST_F(MeshDraw, PropertiesSetTheirGLState) {
    NPPropertyA blend;
    blend.SetEnabled(true);
    blend.SetSrcFactor(NPPropertyA::FactorSrcAlpha);
    blend.SetDstFactor(NPPropertyA::FactorOneMinusSrcAlpha);
    blend.SetGLState();
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    blend.SetSrcFactor(0);
    blend.SetDstFactor(0);
    blend.SetGLState();
    GLint src0 = 0;
    GLint dst0 = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src0);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst0);
    EXPECT_EQ(src0, src);
    EXPECT_EQ(dst0, dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(NPPropertyA::ToGLFactor(12, true), static_cast<uint32_t>(GL_ZERO));
    blend.SetEnabled(false);
    blend.SetGLState();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    NPPropertyC cull;
    cull.SetGLState(); // mode 1 by default
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(front, GL_CCW);
    cull.SetMode(NPPropertyC::CullBackClockwiseFront);
    cull.SetGLState();
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    cull.SetMode(NPPropertyC::CullNone);
    cull.SetGLState();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    NPPropertyZ depth;
    depth.SetEnabled(true);
    depth.SetCompare(NPPropertyZ::CompareGreater);
    depth.SetGLState();
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(func, GL_GREATER);
    depth.SetEnabled(false);
    depth.SetGLState();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// Only stage 0 set: units 1 to 7 lose whatever was bound there; the stage's codes reach its
// texture; a mipmap filter code magnifies with its base filter.
TEST_F(MeshDraw, TexturePropertyClearsUnitsWithoutAStage) {
    NPCommonTexture texture(4, 4, NPPixelFormat::RGBA8888);
    NPCommonTexture stray(4, 4, NPPixelFormat::RGBA8888);
    for (GLenum unit = 1; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, stray.GetGLTexture());
    }
    NPPropertyT textures;
    textures.SetStage(0, &texture, NPPropertyT::FilterLinearMipmapNearest, NPPropertyT::WrapRepeat);
    textures.SetGLState();
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), unit == 0 ? texture.GetGLTexture() : 0u) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    GLint minFilter = 0;
    GLint magFilter = 0;
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A mesh applies its properties in slot order and leaves kinds it lacks as they were.
TEST_F(MeshDraw, MissingPropertiesLeaveTheStateAlone) {
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
    mesh->SetProperty(NPRenderObject::PropCull, nullptr);
    mesh->SetProperty(NPRenderObject::PropStencil, new NPPropertyS());
    EXPECT_EQ(mesh->GetPropertyC(), nullptr);
    EXPECT_NE(mesh->GetPropertyS(), nullptr);
    EXPECT_NE(mesh->GetPropertyA(), nullptr);
    glEnable(GL_CULL_FACE);
    mesh->Render();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glDisable(GL_CULL_FACE);
}

} // namespace

} // namespace NPMeshTestCases
