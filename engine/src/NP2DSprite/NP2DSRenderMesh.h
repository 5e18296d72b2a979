#pragma once

#include <cstdint>

#include "NPMesh.h"

class NPMBuffer;
class NPMBufferRef;
class NPTexture;

/// A mesh of the sprite batcher: a region of the batcher's shared index buffer, which the batcher
/// fills at each flush, drawn from its shared vertex buffer. It keeps the batch's render state as its
/// properties (blending, no face culling, one texture stage with repeat wrap, depth test less-or-equal); the
/// batcher applies that state only where it changes between packs and then calls Draw.
class NP2DSRenderMesh : public NPMesh {
public:
    /// Neither buffer is owned. The mesh keeps its own region of the vertex buffer (the vertices
    /// it draws) and draws region 0 of the index buffer; the vertices carry POSITION, TEXCOORD and COLOR.
    NP2DSRenderMesh(NPMBuffer* vertexBuffer, NPMBuffer* indexBuffer);
    ~NP2DSRenderMesh() override;

    void SetAlphaBlend(bool enabled);
    void SetDepthTest(bool enabled);
    void SetSrcABM(uint32_t code);
    void SetDstABM(uint32_t code);
    void SetFilter(uint32_t code);
    /// Null for no texture. Not owned.
    void SetBaseTexture(NPTexture* texture);

    /// The vertices the next draw reads: index values count from `first`.
    void SetVBRegion(uint32_t first, uint32_t count);
    /// The indices the next draw uses.
    void SetIBRegion(uint32_t first, uint32_t count);

    /// Applies one property (blend, cull or depth) to GL as it stands.
    void ApplyProperty(PropertySlot slot);
    /// Binds the base texture on texture unit 0 with the stage's filter and wrap (texture 0 when
    /// there is none). Only unit 0: the batcher's shaders read one texture.
    void ApplyBaseTexture();

    /// Draws the index region as `primitive` (NPMesh::Lines or NPMesh::Triangles). The caller has
    /// bound the program with its matrix loaded, pointed its attributes at the vertices the
    /// indices count from and bound the index buffer (NPMBuffer::DoBind): the batcher sets only
    /// what changes between its draws.
    void Draw(uint32_t primitive);

    NPMBufferRef* GetVertexRef() const { return mVertexRef; }
    NPMBufferRef* GetIndexRef() const { return mIndexRef; }

private:
    NPMBuffer* mVertexBuffer; // not owned
    NPMBuffer* mIndexBuffer;  // not owned
    NPMBufferRef* mVertexRef; // owned by NPMesh's list
    NPMBufferRef* mIndexRef;  // owned by NPMesh's list
    uint32_t mVertexRegion;
};
