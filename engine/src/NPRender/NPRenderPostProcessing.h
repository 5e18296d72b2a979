#pragma once

#include <cstdint>
#include <memory>

#include "NPObjectRef.h"

class NPMBuffer;
class NPMBufferRef;
class NPMesh;
class NPRenderTexture;
class NPShaderProgram;

/// An off-screen pass: Begin sends drawing into a render texture of the given size, End sends it
/// back to the framebuffer that was bound before, and Render draws the texture as a full-screen
/// quad through the pass's program. The quad's positions are clip coordinates (-1..1), so the
/// program's vertex shader passes POSITION through (Shader/PostProcessVS.shader does).
class NPRenderPostProcessing : public NPObjectRef {
public:
    /// The program is not owned. The buffers and references may be null (the default quad and its
    /// indices are built then); buffers handed in belong to the pass from now on.
    NPRenderPostProcessing(NPShaderProgram* program, uint32_t width, uint32_t height,
                           NPMBuffer* vertexBuffer = nullptr, NPMBufferRef* vertexRef = nullptr,
                           NPMBuffer* indexBuffer = nullptr, NPMBufferRef* indexRef = nullptr);
    /// Deletes the render texture, the mesh with its references, and both buffers.
    ~NPRenderPostProcessing() override;
    NPRenderPostProcessing(const NPRenderPostProcessing&) = delete;
    NPRenderPostProcessing& operator=(const NPRenderPostProcessing&) = delete;

    /// Drawing goes into the render texture, whose lower-left width x height pixels it fills; the
    /// target is cleared to transparent with depth 1.0.
    virtual void Begin();
    /// Drawing goes back to the framebuffer bound before Begin, with the render resolution's
    /// viewport. Nothing without a render texture.
    virtual void End();
    /// Draws the quad with the pass's program.
    virtual void Render();

    NPRenderTexture* GetRenderTexture() const { return mRenderTexture.get(); }
    NPMesh* GetMesh() const { return mMesh.get(); }
    NPMBuffer* GetVertexBuffer() const { return mVertexBuffer.get(); }
    NPMBuffer* GetIndexBuffer() const { return mIndexBuffer.get(); }
    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }

    /// Floats per vertex of the default quad: position x, y, z, texture coordinate u, v.
    static constexpr uint32_t kQuadVertexFloats = 5;
    static constexpr uint32_t kQuadVertices = 6;
    /// The default quad for a target of width x height in a texture of texWidth x texHeight: two
    /// triangles over clip space, sampling exactly the drawn lower-left corner of the texture.
    static void BuildDefaultQuad(uint32_t width, uint32_t height, uint32_t texWidth, uint32_t texHeight,
                                 float out[kQuadVertices * kQuadVertexFloats]);

protected:
    virtual void CreateMesh();
    virtual void CreateDefaultVB(NPMBuffer* buffer);
    virtual void CreateDefaultIB(NPMBuffer* buffer);

    std::unique_ptr<NPMesh> mMesh;
    std::unique_ptr<NPMBuffer> mVertexBuffer;
    std::unique_ptr<NPMBuffer> mIndexBuffer;
    std::unique_ptr<NPRenderTexture> mRenderTexture;
    uint32_t mSavedWidth;
    uint32_t mSavedHeight;
    uint32_t mWidth;
    uint32_t mHeight;
    // The framebuffer that End binds back: the one bound when Begin ran.
    uint32_t mSavedFramebuffer;
};
