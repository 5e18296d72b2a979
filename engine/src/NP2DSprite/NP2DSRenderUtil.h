#pragma once

#include <cstdint>

#include "NP2DSRenderPool.h"
#include "NPColor.h"
#include "NPMatrix4x4.h"
#include "NPObjectRef.h"
#include "NPRect.h"
#include "NPVector2.h"

class NP2DSFrame;
class NP2DSImage;

/// Turns sprite images, frames, rectangles and triangles into sprite-batcher primitives: corners
/// through the 2D part of a matrix, whatever lies wholly off the screen skipped, images and
/// rectangles clipped to an optional clip rectangle, the colour packed into the vertices, and the
/// opaque or blended path chosen. With a render pool set the primitives are recorded into it
/// instead of being queued. One instance, made by Init. Main thread only.
///
/// Texture mode, filter and blend codes are the batcher's.
class NP2DSRenderUtil : public NPObjectRef {
public:
    using Vertex = NP2DSRenderPool::Vertex;
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
    /// Texture mode of untextured primitives (vertex colour only).
    static constexpr uint32_t kTexModeColor = 4;

    static NP2DSRenderUtil* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSRenderUtil();
    ~NP2DSRenderUtil() override;

    /// While set, images and rectangles are clipped to the clip rectangle (pixels of the screen).
    void SetCliped(bool cliped) { mCliped = cliped; }
    bool WasCliped() const { return mCliped; }
    void SetClipRT(const NPRect& rect) { mClipRT = rect; }
    NPRect GetClipRT() const { return mClipRT; }
    /// Redirects all output into pool (not owned) until set back to null.
    void SetRenderPool(NP2DSRenderPool* pool) { mPool = pool; }
    NP2DSRenderPool* GetRenderPool() const { return mPool; }

    /// The image's rectangle of texture texID as a quad at matrix. Nothing for a texture id
    /// without a texture; nothing (and the render pool marked invalid) for a texture not loaded yet.
    void DrawImage(const NP2DSImage* image, const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode,
                   uint32_t filter, uint32_t srcABM, uint32_t dstABM, uint32_t texID);
    /// The same with the image's own texture; nothing when it has none.
    void DrawImage(const NP2DSImage* image, const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode,
                   uint32_t filter, uint32_t srcABM, uint32_t dstABM);
    /// The image warped onto four points (quad corner order: top-left, bottom-right, bottom-left,
    /// top-right); each point's texture coordinate follows its position inside a box of
    /// boxW x boxH. No clipping.
    void DrawMorph(const NP2DSImage* image, const NPVector2* points, float boxW, float boxH,
                   const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode, uint32_t filter,
                   uint32_t srcABM, uint32_t dstABM);
    /// The image warped with its texture corners pinned to the four points.
    void DrawMorph(const NP2DSImage* image, const NPVector2* points, const NPMatrix4x4& matrix,
                   const NPColor& color, uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM);
    /// A filled rectangle between two corners; blended unless the colour's alpha is exactly 1.
    void DrawRect(const NPVector2& corner1, const NPVector2& corner2, const NPMatrix4x4& matrix,
                  const NPColor& color);
    /// A filled triangle of three points (nothing for null); blended unless alpha is exactly 1.
    void DrawPoly(const NPVector2* points, const NPMatrix4x4& matrix, const NPColor& color);
    /// Every image placement of the frame, in order (only the one of the engine language for a
    /// per-language frame), with the given codes and colour.
    void DrawFrame(NP2DSFrame* frame, const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode,
                   uint32_t filter, uint32_t srcABM, uint32_t dstABM);
    /// A nine-slice frame stretched over rect: corners at the adapter scale, edges and centre
    /// stretched. Nothing unless the frame accepts scaling; a missing cell is left out.
    void DrawFrameStrench(NP2DSFrame* frame, const NPRect& rect, const NPMatrix4x4& matrix,
                          const NPColor& color, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                          uint32_t dstABM);

    /// The 2D part of matrix applied to (x, y): (m0 x + m4 y + m12, m1 x + m5 y + m13).
    static NPVector2 TransformPoint(const NPMatrix4x4& matrix, float x, float y);
    /// True when the points lie wholly on the far side of one screen edge (the current camera's
    /// position and the render resolution): all strictly left, above, right or below. A quad
    /// passes all four corners, so a rotated quad reaching into the screen with one corner draws.
    static bool IsOffScreen(const NPVector2* points, uint32_t count);
    /// Each channel x 255, truncated.
    static void PackColor(const NPColor& color, Vertex& vertex);

private:
    // The image's texels (source pixels, one pair per point) laid on the four transformed points.
    void DrawWarpedQuad(const NP2DSImage* image, const NPVector2* points, const float texels[4][2],
                        const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode, uint32_t filter,
                        uint32_t srcABM, uint32_t dstABM);
    /// Records into the pool or queues into the batcher.
    void OutputQuad(const Vertex* vertices, bool blended, uint32_t texID, uint32_t texMode, uint32_t filter,
                    uint32_t srcABM, uint32_t dstABM);
    void OutputPoly(const Vertex* vertices, bool blended, uint32_t texID, uint32_t texMode, uint32_t filter,
                    uint32_t srcABM, uint32_t dstABM);

    bool mCliped = false;
    NPRect mClipRT;
    NP2DSRenderPool* mPool = nullptr; // not owned
};
