#pragma once

// Shared pieces of the renderer's pixel tests: a GL context with the renderer started at the
// window's size, tiny shader programs and quads in render pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "GLTestContext.h"
#include "NPElementSet.h"
#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPMesh.h"
#include "NPPShader.h"
#include "NPPropertyA.h"
#include "NPPropertyC.h"
#include "NPPropertyT.h"
#include "NPPropertyZ.h"
#include "NPRender.h"
#include "NPShaderProgram.h"
#include "NPVShader.h"

namespace rendertest {

using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kSize = 64;

// Attributes named after semantics; colour bytes arrive unnormalised.
constexpr const char* kVertexShader = R"(
attribute vec4 POSITION;
attribute vec2 TEXCOORD0;
attribute vec4 COLOR;
uniform mat4 matrixMVP;
varying mediump vec2 texcoord0;
varying lowp vec4 color;
void main() {
    gl_Position = matrixMVP * POSITION;
    texcoord0 = TEXCOORD0;
    color = COLOR / 255.0;
}
)";

constexpr const char* kColorShader = R"(
precision mediump float;
varying lowp vec4 color;
void main() { gl_FragColor = color; }
)";

constexpr const char* kTextureShader = R"(
precision mediump float;
varying mediump vec2 texcoord0;
uniform sampler2D texture0;
void main() { gl_FragColor = texture2D(texture0, texcoord0); }
)";

// The 24-byte 2D vertex: position, texture coordinate, colour bytes.
struct Vertex {
    float x, y, z, u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 24, "2D vertex layout");

inline NPElementSet VertexElements() {
    NPElementSet set;
    set.AddElement(NPElement::TypeFloat, 4, 3);
    set.AddElement(NPElement::TypeFloat, 4, 2);
    set.AddElement(NPElement::TypeUInt8, 1, 4);
    return set;
}

inline NPShaderProgram* MakeProgram(const char* vertexText, const char* fragmentText) {
    auto* vs = new NPVShader();
    auto* ps = new NPPShader();
    EXPECT_TRUE(vs->CompilerFromText(vertexText)) << vs->GetInfoLog();
    EXPECT_TRUE(ps->CompilerFromText(fragmentText)) << ps->GetInfoLog();
    auto* program = new NPShaderProgram();
    program->SetVShader(vs);
    program->SetPShader(ps);
    EXPECT_TRUE(program->DoLink()) << program->GetInfoLog();
    return program;
}

// Serialises vertices field by field (no padded-struct copies).
inline std::vector<uint8_t> VertexBytes(const std::vector<Vertex>& vertices) {
    std::vector<uint8_t> bytes;
    for (const Vertex& v : vertices) {
        const float f[5] = {v.x, v.y, v.z, v.u, v.v};
        const size_t at = bytes.size();
        bytes.resize(at + 24);
        std::memcpy(&bytes[at], f, sizeof f);
        bytes[at + 20] = v.r;
        bytes[at + 21] = v.g;
        bytes[at + 22] = v.b;
        bytes[at + 23] = v.a;
    }
    return bytes;
}

// A vertex buffer (whole region) and a reference binding POSITION, TEXCOORD0 and COLOR.
struct VertexSource {
    std::unique_ptr<NPMBuffer> buffer; // meshes never own their buffers
    NPMBufferRef* ref = nullptr;       // handed to a mesh, which owns it
};

inline VertexSource MakeVertices(const std::vector<Vertex>& vertices, uint32_t submeshes = 1) {
    VertexSource source;
    source.buffer.reset(new NPMBuffer(VertexElements(), static_cast<uint32_t>(vertices.size()), 20,
                                      NPMBuffer::UsageVertex, true));
    const std::vector<uint8_t> bytes = VertexBytes(vertices);
    source.buffer->Upload(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    source.ref = new NPMBufferRef();
    source.ref->SetMBuffer(source.buffer.get());
    source.ref->SetBinding(0, "POSITION", 0);
    source.ref->SetBinding(1, "TEXCOORD", 0);
    source.ref->SetBinding(2, "COLOR", 0);
    source.ref->SetSubmeshCount(submeshes);
    return source;
}

// Two triangles (0, 1, 2) and (0, 3, 1) of the quad corners top-left, bottom-right, bottom-left,
// top-right, as every 2D quad is drawn.
inline std::vector<Vertex> Quad(float x0, float y0, float x1, float y1, const uint8_t rgba[4], float u0 = 0,
                                float v0 = 0, float u1 = 1, float v1 = 1) {
    const Vertex tl{x0, y0, 0, u0, v0, rgba[0], rgba[1], rgba[2], rgba[3]};
    const Vertex br{x1, y1, 0, u1, v1, rgba[0], rgba[1], rgba[2], rgba[3]};
    const Vertex bl{x0, y1, 0, u0, v1, rgba[0], rgba[1], rgba[2], rgba[3]};
    const Vertex tr{x1, y0, 0, u1, v0, rgba[0], rgba[1], rgba[2], rgba[3]};
    return {tl, br, bl, tl, tr, br};
}

// The renderer started on the test context, resolution = window size, viewport and clear set.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        NPRender::Init();
        mWidth = mContext->Width();
        mHeight = mContext->Height();
        NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(mWidth));
        NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(mHeight));
        NPRender::SetViewport(0, 0, mWidth, mHeight);
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        NPRender::ResetFrameStats();
    }
    void TearDown() override { NPRender::ShutDown(); }

    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }

    testsupport::GLTestContext* mContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

// A mesh with blending off, no culling and no depth test: only its own pixels decide.
inline NPMesh* MakePlainMesh(NPShaderProgram* program, uint32_t primitive = NPMesh::Triangles) {
    auto* mesh = new NPMesh();
    mesh->SetProgram(program);
    mesh->SetPrimitiveType(primitive);
    mesh->SetSubmeshCount(1);
    mesh->SetProperty(NPRenderObject::PropBlend, new NPPropertyA());
    auto* cull = new NPPropertyC();
    cull->SetMode(NPPropertyC::CullNone);
    mesh->SetProperty(NPRenderObject::PropCull, cull);
    mesh->SetProperty(NPRenderObject::PropDepth, new NPPropertyZ());
    return mesh;
}

} // namespace rendertest
