#pragma once

#include <cstdint>
#include <vector>

#include "NPNode.h"

class NPMBufferRef;

/// A render node that draws primitives from client-memory vertex and index buffers with its
/// shader program, after applying its render properties. MVP = projection x view x final matrix
/// goes into the uniform "matrixMVP" when the program has one.
class NPMesh : public NPNode {
public:
    NP_DECLARE_RTTI

    enum PrimitiveType : uint32_t {
        Triangles = 0,
        TriangleStrip = 1,
        Lines = 2,
        LineStrip = 3,
        Points = 4, // and every other code
    };

    NPMesh();
    /// Deletes the buffer references (not the buffers).
    ~NPMesh() override;

    /// Properties, program, MVP, every submesh, then the children. Nothing of it while invisible.
    void Render() override;
    /// Attaches every vertex reference but `indices` for submesh `submesh` and draws it: indexed
    /// through `indices` when given, else `vertices`' region count from the region's first vertex.
    /// A region outside its buffer is not drawn.
    virtual void RenderSubmesh(uint32_t submesh, NPMBufferRef* vertices, NPMBufferRef* indices);

    uint32_t GetPrimitiveType() const { return mPrimitiveType; }
    void SetPrimitiveType(uint32_t type) { mPrimitiveType = type; }
    uint32_t GetSubmeshCount() const { return mSubmeshCount; }
    void SetSubmeshCount(uint32_t count) { mSubmeshCount = count; }

    /// Takes ownership of the reference (not of its buffer).
    void AddMBufferRef(NPMBufferRef* reference);
    uint32_t GetMBufferRefCount() const { return static_cast<uint32_t>(mBufferRefs.size()); }
    NPMBufferRef* GetMBufferRef(uint32_t index) const {
        return index < mBufferRefs.size() ? mBufferRefs[index] : nullptr;
    }

    /// The GL primitive of a type code.
    static uint32_t ToGLPrimitive(uint32_t type);

protected:
    uint32_t mPrimitiveType;
    uint32_t mSubmeshCount;
    std::vector<NPMBufferRef*> mBufferRefs; // owned
};
