#pragma once

#include <cstdint>

#include "NPColor.h"
#include "NPObjectRef.h"

class NPCamera;

/// What the renderer did since the last ResetFrameStats. Every GL wrapper of the engine counts
/// here (textures, programs, render properties, meshes, the sprite batcher), so tests and
/// benchmarks see the cost of a frame without a GL debugger.
struct NPRenderStats {
    /// glDrawArrays / glDrawElements calls.
    uint32_t drawCalls = 0;
    /// Binds of a real texture object (binding texture 0 to clear a unit is not counted).
    uint32_t textureBinds = 0;
    /// Programs made current (glUseProgram with a program, not with 0).
    uint32_t programChanges = 0;
    /// Blend states applied that differ from the one applied before (enable flag or factors).
    uint32_t blendChanges = 0;
    /// Vertices submitted: the index count of indexed draws, the vertex count of plain ones.
    uint32_t vertices = 0;
    /// Pixel bytes sent to GL textures plus vertex and index bytes written into mesh buffers.
    uint64_t bytesUploaded = 0;
    /// Contents sent to GL buffer objects (glBufferData / glBufferSubData with data).
    uint32_t bufferUploads = 0;
    /// Vertex attribute pointers set (glVertexAttribPointer).
    uint32_t attribPointers = 0;
    /// Primitives refused because a buffer or table was full.
    uint32_t primitivesDropped = 0;
    /// Sprite batch flushes asked for (NP2DSRenderStep::RenderImmediate), empty batches included.
    uint32_t batchFlushes = 0;
    /// Retained render pools emptied to be recorded again (NP2DSRenderPool::DelElement).
    uint32_t poolRecords = 0;
    /// Draws with a state (NPDrawState) drawn for the first time: each may make a software
    /// rasteriser compile code in the middle of the frame.
    uint32_t newDrawStates = 0;
};

/// The render core: render resolution, the camera used for drawing, clearing and the viewport.
/// One instance, `sInstance`, made by Init. Main thread only.
class NPRender : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    /// Clear flags.
    enum ClearFlag : uint32_t {
        ClearColor = 1,
        ClearDepth = 2,
        ClearStencil = 4,
    };

    static NPRender* sInstance;

    /// Engine start-up: the default 2D camera, the instance (480 x 320, no camera), the math
    /// tables. Records the framebuffer bound now as the window's. Call with the context current.
    static void Init();
    /// Deletes the default camera and the instance.
    static void ShutDown();

    uint32_t GetResolutionW() const { return mWidth; }
    uint32_t GetResolutionH() const { return mHeight; }
    /// Store the size and give the current camera the pixel projection of width x height.
    void SetResolutionW(uint32_t width);
    void SetResolutionH(uint32_t height);

    /// The camera set on the renderer, or the default 2D camera when none is set.
    NPCamera* GetCamera() const;
    /// Not owned; null returns to the default 2D camera.
    void SetCamera(NPCamera* camera) { mCamera = camera; }

    /// Sets the clear colour, depth and stencil values, then clears the buffers named by flags
    /// (ClearColor | ClearDepth | ClearStencil); flags 0 clears nothing.
    static void Clear(uint32_t flags, const NPColor& color, float depth, uint32_t stencil);
    static void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);

    /// The window's own framebuffer: the one bound when the context was made (0 with SDL on
    /// Linux). Render targets bind it back instead of assuming a fixed name.
    static uint32_t GetWindowFramebuffer();
    /// Records the framebuffer bound right now as the window's (Init does this).
    static void CaptureWindowFramebuffer();
    /// True once the window's framebuffer has been recorded or set.
    static bool HasWindowFramebuffer();
    static void SetWindowFramebuffer(uint32_t framebuffer);

    /// Copies GL_RENDERER and GL_VERSION, cut to fit and always terminated, into the buffers
    /// (either may be null). Empty strings when no context is current.
    static void GetGLStrings(char* renderer, uint32_t rendererSize, char* version, uint32_t versionSize);

    /// The counters of the frame in progress; every renderer part adds to them.
    static NPRenderStats& GetStats();
    /// The counters of the frame before the last ResetFrameStats.
    static const NPRenderStats& GetLastFrameStats();
    /// Keeps the current counters as the last frame's and starts new ones at zero.
    static void ResetFrameStats();

    NPRender(const NPRender&) = delete;
    NPRender& operator=(const NPRender&) = delete;
    ~NPRender() override;

private:
    NPRender();

    uint32_t mWidth;
    uint32_t mHeight;
    NPCamera* mCamera; // not owned
};
