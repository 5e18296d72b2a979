/*
 * Draws indexed ranges from a vertex and an index buffer supplied from outside, with blend, cull,
 * texture and depth state kept in property objects. The setters change those objects or the buffer
 * regions. ApplyProperty and ApplyBaseTexture pass the state on to GL, and Draw then issues the
 * call without applying any state itself. A caller therefore sets, applies and draws, in that
 * order.
 */
#include "NP2DSRenderMesh.h"

#include <GLES2/gl2.h>

#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPPropertyA.h"
#include "NPPropertyC.h"
#include "NPPropertyT.h"
#include "NPPropertyZ.h"
#include "NPRender.h"
#include "NPTexture.h"

NP2DSRenderMesh::NP2DSRenderMesh(NPMBuffer* vertexBuffer, NPMBuffer* indexBuffer)
    : mVertexBuffer(vertexBuffer), mIndexBuffer(indexBuffer), mVertexRef(new NPMBufferRef()),
      mIndexRef(new NPMBufferRef()), mVertexRegion(0) {
    SetSubmeshCount(1);

    // Both meshes share the vertex buffer; each reads its own region of it.
    mVertexRegion = mVertexBuffer->AddRegion(0, 0);
    mVertexRef->SetMBuffer(mVertexBuffer);
    mVertexRef->SetBinding(0, "POSITION", 0);
    mVertexRef->SetBinding(1, "TEXCOORD", 0);
    mVertexRef->SetBinding(2, "COLOR", 0);
    mVertexRef->SetSubmeshCount(1);
    mVertexRef->SetRegionIndex(0, mVertexRegion);
    AddMBufferRef(mVertexRef);

    // Only the first mesh on this index buffer adds the region; later ones reuse region 0. The
    // range set by one mesh is therefore seen by the others, and SetIBRegion has to run before a
    // Draw that needs its own range.
    if (mIndexBuffer->GetRegions().empty()) {
        mIndexBuffer->AddRegion(0, 0);
    }
    mIndexRef->SetMBuffer(mIndexBuffer);
    mIndexRef->SetBinding(0, "INDEX", 0);
    mIndexRef->SetSubmeshCount(1);
    AddMBufferRef(mIndexRef);

    auto* blend = new NPPropertyA();
    blend->SetEnabled(true);
    SetProperty(PropBlend, blend);
    auto* cull = new NPPropertyC();
    cull->SetMode(NPPropertyC::CullNone);
    SetProperty(PropCull, cull);
    auto* textures = new NPPropertyT();
    textures->SetStage(0, nullptr, NPPropertyT::FilterNearest, NPPropertyT::WrapRepeat);
    SetProperty(PropTexture, textures);
    auto* depth = new NPPropertyZ();
    depth->SetEnabled(true);
    depth->SetWriteFlag(true);
    depth->SetCompare(NPPropertyZ::CompareLessEqual);
    SetProperty(PropDepth, depth);
}

NP2DSRenderMesh::~NP2DSRenderMesh() = default;

void NP2DSRenderMesh::SetAlphaBlend(bool enabled) {
    GetPropertyA()->SetEnabled(enabled);
}

// Test and write are switched together, so a mesh drawn without the test leaves the depth buffer
// untouched.
void NP2DSRenderMesh::SetDepthTest(bool enabled) {
    GetPropertyZ()->SetEnabled(enabled);
    GetPropertyZ()->SetWriteFlag(enabled);
}

void NP2DSRenderMesh::SetSrcABM(uint32_t code) {
    GetPropertyA()->SetSrcFactor(code);
}

void NP2DSRenderMesh::SetDstABM(uint32_t code) {
    GetPropertyA()->SetDstFactor(code);
}

void NP2DSRenderMesh::SetFilter(uint32_t code) {
    GetPropertyT()->GetStage(0)->filter = code;
}

void NP2DSRenderMesh::SetBaseTexture(NPTexture* texture) {
    GetPropertyT()->GetStage(0)->texture = texture;
}

void NP2DSRenderMesh::SetVBRegion(uint32_t first, uint32_t count) {
    NPMBuffer::Region& region = mVertexBuffer->GetRegions()[mVertexRegion];
    region.first = first;
    region.count = count;
}

void NP2DSRenderMesh::SetIBRegion(uint32_t first, uint32_t count) {
    NPMBuffer::Region& region = mIndexBuffer->GetRegions()[0];
    region.first = first;
    region.count = count;
}

void NP2DSRenderMesh::ApplyProperty(PropertySlot slot) {
    // A slot without a property is skipped, which leaves the GL state as it was.
    if (NPProperty* property = GetProperty(slot)) {
        property->SetGLState();
    }
}

void NP2DSRenderMesh::ApplyBaseTexture() {
    const NPPropertyT::Stage* stage = GetPropertyT()->GetStage(0);
    glActiveTexture(GL_TEXTURE0);
    // Unbinding keeps the draw from picking up the texture of an earlier one.
    if (stage->texture == nullptr || stage->texture->GetGLTexture() == 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    stage->texture->DoBind();
    // In OpenGL ES 2 filter and wrap belong to the bound texture object, not to the unit. They are
    // set after the bind, and again each time, because another user of the texture may have left
    // different values.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(NPPropertyT::ToGLMinFilter(stage->filter)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(NPPropertyT::ToGLMagFilter(stage->filter)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(NPPropertyT::ToGLWrap(stage->wrap)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(NPPropertyT::ToGLWrap(stage->wrap)));
}

void NP2DSRenderMesh::Draw(uint32_t primitive) {
    SetPrimitiveType(primitive);
    const NPMBuffer::Region& region = mIndexBuffer->GetRegions()[0];
    // The index buffer's copy, in GL or client memory, ends with its elements.
    if (region.count == 0 || !mIndexBuffer->IsRegionInside(region) || mIndexBuffer->GetData() == nullptr) {
        return;
    }
    // The start is a byte offset: with 2-byte indices, first = 6 gives 12. Widening to 64 bits
    // before the multiplication keeps a large first from wrapping.
    glDrawElements(ToGLPrimitive(primitive), static_cast<GLsizei>(region.count), GL_UNSIGNED_SHORT,
                   mIndexBuffer->GLPointer(static_cast<uint64_t>(region.first) * mIndexBuffer->GetStride()));
    NPRenderStats& stats = NPRender::GetStats();
    ++stats.drawCalls;
    // Counts indices, so a quad of two triangles adds 6, not 4.
    stats.vertices += region.count;
}
