/*
 * Redirects drawing into an off-screen texture and then draws that texture over the whole of clip
 * space. The constructor builds the target, then a one-submesh mesh that samples it, then attaches
 * vertex and index buffers, either handed in or made here. A frame calls Begin, draws the scene,
 * calls End and then Render. Begin stores the framebuffer and size that End puts back, so the two
 * belong in pairs.
 */
#include "NPRenderPostProcessing.h"

#include <GLES2/gl2.h>

#include "NPColor.h"
#include "NPElementSet.h"
#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPMesh.h"
#include "NPPropertyA.h"
#include "NPPropertyC.h"
#include "NPPropertyT.h"
#include "NPPropertyZ.h"
#include "NPRender.h"
#include "NPRenderTexture.h"

namespace {
// Kept by the buffers, read by no one: the pass's own tag.
constexpr uint8_t kBufferHint = 18;
} // namespace

// The order matters: CreateMesh stores a pointer to the render texture, and the buffer steps need
// the mesh for its submesh count and references. CreateMesh, CreateDefaultVB and CreateDefaultIB
// are virtual, but called from here they run this class's versions, not those of a derived class.
NPRenderPostProcessing::NPRenderPostProcessing(NPShaderProgram* program, uint32_t width, uint32_t height,
                                               NPMBuffer* vertexBuffer, NPMBufferRef* vertexRef,
                                               NPMBuffer* indexBuffer, NPMBufferRef* indexRef)
    : mSavedWidth(0), mSavedHeight(0), mWidth(width), mHeight(height),
      mSavedFramebuffer(NPRender::GetWindowFramebuffer()) {
    mRenderTexture.reset(new NPRenderTexture(width, height, NPPixelFormat::RGBA8888));
    CreateMesh();

    if (vertexRef != nullptr) {
        // The pass owns the buffer even when it is taken from the reference. A reference handed in
        // gets only its submesh count set; its buffer and bindings must already be in place.
        mVertexBuffer.reset(vertexBuffer != nullptr ? vertexBuffer : vertexRef->GetMBuffer());
        vertexRef->SetSubmeshCount(mMesh->GetSubmeshCount());
        mMesh->AddMBufferRef(vertexRef);
    } else {
        CreateDefaultVB(vertexBuffer);
    }
    if (indexRef != nullptr) {
        mIndexBuffer.reset(indexBuffer != nullptr ? indexBuffer : indexRef->GetMBuffer());
        indexRef->SetSubmeshCount(mMesh->GetSubmeshCount());
        mMesh->AddMBufferRef(indexRef);
    } else {
        CreateDefaultIB(indexBuffer);
    }
    mMesh->SetProgram(program);
}

// The mesh must go before the buffers its references point to. Left to the members' reverse
// declaration order, the mesh would be destroyed last, after both buffers.
NPRenderPostProcessing::~NPRenderPostProcessing() {
    mRenderTexture.reset();
    mMesh.reset();
    mIndexBuffer.reset();
    mVertexBuffer.reset();
}

// With blending and depth testing off, the quad replaces what is in the framebuffer whatever depth
// is stored there. The stencil slot stays empty. The mesh owns the four properties, while the
// texture stage only points at the render texture that the pass owns.
void NPRenderPostProcessing::CreateMesh() {
    mMesh.reset(new NPMesh());
    mMesh->SetSubmeshCount(1);
    mMesh->SetPrimitiveType(NPMesh::Triangles);
    auto* blend = new NPPropertyA();
    blend->SetEnabled(false);
    mMesh->SetProperty(NPRenderObject::PropBlend, blend);
    auto* cull = new NPPropertyC();
    cull->SetMode(NPPropertyC::CullNone);
    mMesh->SetProperty(NPRenderObject::PropCull, cull);
    auto* textures = new NPPropertyT();
    textures->SetStage(0, mRenderTexture.get(), NPPropertyT::FilterNearest, NPPropertyT::WrapRepeat);
    mMesh->SetProperty(NPRenderObject::PropTexture, textures);
    auto* depth = new NPPropertyZ();
    depth->SetEnabled(false);
    mMesh->SetProperty(NPRenderObject::PropDepth, depth);
}

// For 480 x 320 drawn in a 512 x 512 texture, u is 480 / 512 = 0.9375 and v is 320 / 512 = 0.625,
// so the quad's top right corner samples (0.9375, 0.625). A texture side of 0 gives coordinate 0
// instead of a division by zero.
void NPRenderPostProcessing::BuildDefaultQuad(uint32_t width, uint32_t height, uint32_t texWidth,
                                              uint32_t texHeight,
                                              float out[kQuadVertices * kQuadVertexFloats]) {
    // Begin draws into the lower-left width x height texels, which GL addresses from v = 0 (the
    // bottom row) up to height / texHeight. The quad samples exactly those rows, so the copy
    // stands upright and unscaled also when the height is no power of two.
    const float u = texWidth != 0 ? static_cast<float>(width) / static_cast<float>(texWidth) : 0.0f;
    const float v = texHeight != 0 ? static_cast<float>(height) / static_cast<float>(texHeight) : 0.0f;
    // Both triangles run counter-clockwise, and the two corners they share are written twice,
    // which makes six vertices instead of four.
    const float quad[kQuadVertices * kQuadVertexFloats] = {
        -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, //
        1.0f,  -1.0f, 0.0f, u,    0.0f, //
        -1.0f, 1.0f,  0.0f, 0.0f, v,    //
        1.0f,  -1.0f, 0.0f, u,    0.0f, //
        1.0f,  1.0f,  0.0f, u,    v,    //
        -1.0f, 1.0f,  0.0f, 0.0f, v,    //
    };
    for (uint32_t i = 0; i < kQuadVertices * kQuadVertexFloats; ++i) {
        out[i] = quad[i];
    }
}

// A buffer handed in is used as it is, so its first element has to be the position and its second
// the texture coordinate to suit the bindings below.
void NPRenderPostProcessing::CreateDefaultVB(NPMBuffer* buffer) {
    if (buffer != nullptr) {
        mVertexBuffer.reset(buffer);
    } else {
        NPElementSet elements;
        elements.AddElement(NPElement::TypeFloat, 4, 3); // POSITION
        elements.AddElement(NPElement::TypeFloat, 4, 2); // TEXCOORD
        mVertexBuffer.reset(
            new NPMBuffer(elements, kQuadVertices, kBufferHint, NPMBuffer::UsageVertex, true));
        float quad[kQuadVertices * kQuadVertexFloats];
        BuildDefaultQuad(mWidth, mHeight, mRenderTexture->GetWidth(), mRenderTexture->GetHeight(), quad);
        // This sends 6 vertices of 5 four-byte floats, 120 bytes, in the element order declared
        // above.
        mVertexBuffer->Upload(0, sizeof(quad), quad);
    }
    auto* reference = new NPMBufferRef();
    reference->SetMBuffer(mVertexBuffer.get());
    reference->SetBinding(0, "POSITION", 0);
    reference->SetBinding(1, "TEXCOORD", 0);
    reference->SetSubmeshCount(mMesh->GetSubmeshCount());
    mMesh->AddMBufferRef(reference);
}

void NPRenderPostProcessing::CreateDefaultIB(NPMBuffer* buffer) {
    if (buffer != nullptr) {
        mIndexBuffer.reset(buffer);
    } else {
        NPElementSet elements;
        elements.AddElement(NPElement::TypeUInt16, 2, 1);
        mIndexBuffer.reset(new NPMBuffer(elements, kQuadVertices, kBufferHint, NPMBuffer::UsageIndex, true));
        // The vertices are already written out per triangle, so the indices simply count up.
        const uint16_t indices[kQuadVertices] = {0, 1, 2, 3, 4, 5};
        mIndexBuffer->Upload(0, sizeof(indices), indices);
    }
    auto* reference = new NPMBufferRef();
    reference->SetMBuffer(mIndexBuffer.get());
    reference->SetBinding(0, "INDEX", 0);
    reference->SetSubmeshCount(mMesh->GetSubmeshCount());
    mMesh->AddMBufferRef(reference);
}

void NPRenderPostProcessing::Begin() {
    if (!mRenderTexture) {
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // A second Begin before End must not make the pass its own way back.
    if (static_cast<uint32_t>(bound) != mRenderTexture->GetFrameBuffer()) {
        mSavedFramebuffer = static_cast<uint32_t>(bound);
    }
    mRenderTexture->DoBindFrameBuffer();
    // Only a width and height are kept, because End sets its viewport from the origin (0, 0).
    if (NPRender::sInstance != nullptr) {
        mSavedWidth = NPRender::sInstance->GetResolutionW();
        mSavedHeight = NPRender::sInstance->GetResolutionH();
    } else {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        mSavedWidth = static_cast<uint32_t>(viewport[2]);
        mSavedHeight = static_cast<uint32_t>(viewport[3]);
    }
    // The viewport has the pass's size, not the texture's, which may be larger; the default quad's
    // coordinates cover just this area. The clear has to follow the bind, or it would wipe the
    // framebuffer that was bound before.
    NPRender::SetViewport(0, 0, static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight));
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Transparent, 1.0f, 0);
}

void NPRenderPostProcessing::End() {
    if (!mRenderTexture) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mSavedFramebuffer);
    NPRender::SetViewport(0, 0, static_cast<int32_t>(mSavedWidth), static_cast<int32_t>(mSavedHeight));
}

// Call this after End: while the render texture is still the bound target, the quad would sample
// the image it is drawing into, which GL leaves undefined.
void NPRenderPostProcessing::Render() {
    if (mMesh) {
        mMesh->Render();
    }
}
