/*
 * Turns images, warped quads, rectangles, triangles and sliced frames into coloured vertices ready
 * to draw. A shape's points go through TransformPoint, are dropped when IsOffScreen says so, get
 * texture coordinates and a packed colour, and leave through OutputQuad or OutputPoly. Those two
 * record into mPool while one is set and otherwise queue in the batcher, so one drawing path
 * serves both uses. Frames make no vertices here: they pass a matrix and a shared parameter block
 * to SubRender of their placements. DrawImage and DrawRect also clamp to mClipRT while mCliped is
 * on.
 */
#include "NP2DSRenderUtil.h"

#include <cmath>

#include "NP2DSFrame.h"
#include "NP2DSImage.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPCamera.h"
#include "NPConfig.h"
#include "NPRender.h"
#include "NPSourceTexture.h"
#include "NPTexture.h"

NP2DSRenderUtil* NP2DSRenderUtil::sInstance = nullptr;

namespace {

// Quad corners, in the order every batcher quad lists them.
enum Corner : uint32_t { kTopLeft = 0, kBottomRight = 1, kBottomLeft = 2, kTopRight = 3 };

// The texture an image draws from, or null when nothing can be drawn. An unloaded texture (no
// size yet) invalidates the pool being recorded so that its owner records it again next frame;
// one whose file could not be decoded never loads, so it does not.
NPTexture* DrawableTexture(uint32_t texID, NP2DSRenderPool* pool) {
    if (NP2DSTextureCache::sInstance == nullptr || texID == NP2DSRenderUtil::kNoTexture) {
        return nullptr;
    }
    NPTexture* texture = NP2DSTextureCache::sInstance->GetTexture(texID);
    if (texture == nullptr) {
        return nullptr;
    }
    // Either side 0 counts as not loaded: texture coordinates divide by both.
    if (texture->GetWidth() == 0 || texture->GetHeight() == 0) {
        // A texture of another class casts to null and has no decode result to ask about, so it
        // counts as one that may still get its size, and the pool is marked for recording again.
        const auto* file = NPDynamicCast<NPSourceTexture>(texture);
        if (pool != nullptr && (file == nullptr || !file->HasDecodeFailed())) {
            pool->SetInvalid(true);
        }
        return nullptr;
    }
    return texture;
}

// With a global coefficient the file textures are stored reduced, so texture coordinates computed
// from image pixels shrink by the same factor. Textures the program fills itself have no file.
float CoefScale(uint32_t texID) {
    // A coefficient of 0 means no reduction. With 2, a 128 pixel wide file is held 64 wide, so
    // image pixel 64 gives 64 / 64 * 0.5 = 0.5, still the middle of the texture.
    const uint32_t coef = NPSourceTexture::GlobalCoef();
    if (coef == 0 || NP2DSTextureCache::sInstance == nullptr ||
        NP2DSTextureCache::sInstance->GetFileName(texID).empty()) {
        return 1.0f;
    }
    return 1.0f / static_cast<float>(coef);
}

void Clamp(NPVector2& p, const NPRect& rect) {
    const float left = static_cast<float>(rect.left);
    const float right = static_cast<float>(rect.right);
    const float top = static_cast<float>(rect.top);
    const float bottom = static_cast<float>(rect.bottom);
    p.x = p.x < left ? left : (p.x > right ? right : p.x);
    p.y = p.y < top ? top : (p.y > bottom ? bottom : p.y);
}

// Clamps the four corners to the clip rectangle; false when the result has no width or height.
bool ClipCorners(NPVector2* corners, const NPRect& rect) {
    // Changes the caller's array even when the result is false, so a caller that still needs the
    // unclipped corners must pass a copy.
    for (uint32_t i = 0; i < 4; ++i) {
        Clamp(corners[i], rect);
    }
    // Exact comparison works because clamped corners take the very same edge value: with a clip
    // range of 0 to 100, an upright quad from x 120 to 180 ends with both sides at exactly 100 and
    // is rejected as having no width.
    return corners[kBottomLeft].y != corners[kTopLeft].y && corners[kTopRight].x != corners[kTopLeft].x;
}

NP2DSTransRef::RParam FrameParam(const NPColor& color, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                                 uint32_t dstABM) {
    NP2DSTransRef::RParam param;
    param.mTexEnv = texMode;
    param.mFilter = filter;
    param.mSrcABM = srcABM;
    param.mDstABM = dstABM;
    param.mColor = color;
    return param;
}

} // namespace

// Calling it again keeps the existing instance and whatever state it holds.
void NP2DSRenderUtil::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSRenderUtil();
    }
}

void NP2DSRenderUtil::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSRenderUtil::NP2DSRenderUtil() = default;

NP2DSRenderUtil::~NP2DSRenderUtil() = default;

// The matrix is stored by columns with the translation in elements 12 and 13; z and w are ignored.
// With a scale of 2 and a translation of (10, 20), the point (3, 4) becomes (2 * 3 + 10, 2 * 4 +
// 20) = (16, 28).
NPVector2 NP2DSRenderUtil::TransformPoint(const NPMatrix4x4& m, float x, float y) {
    return NPVector2(m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]);
}

// True when all the points lie beyond one and the same screen edge. Points outside different edges
// are kept, since the shape between them may cross the screen; the test may therefore keep a shape
// that is not visible, which costs a little work but loses no picture. With no renderer or no
// points it answers false, so the caller goes on drawing.
bool NP2DSRenderUtil::IsOffScreen(const NPVector2* points, uint32_t count) {
    if (NPRender::sInstance == nullptr || points == nullptr || count == 0) {
        return false;
    }
    float cx = 0.0f;
    float cy = 0.0f;
    // The camera's translation is taken as the top left corner of the visible area, in the same
    // coordinates as the points. A camera at x 100 with a 1280 wide resolution sees x from 100 to
    // 1380; without a camera the area starts at (0, 0).
    if (const NPCamera* camera = NPRender::sInstance->GetCamera()) {
        cx = camera->GetFinalMatrix().m[12];
        cy = camera->GetFinalMatrix().m[13];
    }
    const float right = cx + static_cast<float>(NPRender::sInstance->GetResolutionW());
    const float bottom = cy + static_cast<float>(NPRender::sInstance->GetResolutionH());
    // Each flag holds until one point disproves it. They would all stay true for an empty list,
    // which is why a count of 0 is turned away above. The comparisons are strict, so a point
    // exactly on an edge counts as on screen.
    bool left = true;
    bool above = true;
    bool beyond = true;
    bool below = true;
    // Every point takes part: a quad turned so that a single corner reaches into the screen is
    // still partly visible.
    for (uint32_t i = 0; i < count; ++i) {
        left = left && points[i].x < cx;
        above = above && points[i].y < cy;
        beyond = beyond && points[i].x > right;
        below = below && points[i].y > bottom;
    }
    return left || above || beyond || below;
}

void NP2DSRenderUtil::PackColor(const NPColor& color, Vertex& vertex) {
    // Truncation, as every colour of the engine has been packed; out-of-range channels are held
    // to 0..255 rather than wrapped.
    auto pack = [](float channel) -> uint8_t {
        const float v = channel * 255.0f;
        // Written as a negated test so that NaN also ends up as 0; converting NaN or an
        // out-of-range float to an integer is undefined. A channel of 0.5 gives 127.5 and is
        // stored as 127.
        if (!(v > 0.0f)) {
            return 0;
        }
        return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
    };
    vertex.r = pack(color.R);
    vertex.g = pack(color.G);
    vertex.b = pack(color.B);
    vertex.a = pack(color.A);
}

// Draws with the image's own texture. The overload below takes the texture id separately, so the
// same source rectangle can be drawn from another texture.
void NP2DSRenderUtil::DrawImage(const NP2DSImage* image, const NPMatrix4x4& matrix, const NPColor& color,
                                uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (image == nullptr || image->GetTexID() == kNoTexture) {
        return;
    }
    DrawImage(image, matrix, color, texMode, filter, srcABM, dstABM, image->GetTexID());
}

void NP2DSRenderUtil::DrawImage(const NP2DSImage* image, const NPMatrix4x4& matrix, const NPColor& color,
                                uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM,
                                uint32_t texID) {
    if (image == nullptr) {
        return;
    }
    // Comes before the off-screen test, so an image whose texture has no size yet marks the
    // recording pool invalid even when it lies outside the screen.
    const NPTexture* texture = DrawableTexture(texID, mPool);
    if (texture == nullptr) {
        return;
    }
    const float w = image->GetSrcW();
    const float h = image->GetSrcH();
    // The image's corners in its own pixels, origin at its top left, listed in the Corner order
    // that the clipping code and the batcher's quads rely on.
    const float local[4][2] = {{0.0f, 0.0f}, {w, h}, {0.0f, h}, {w, 0.0f}};
    NPVector2 corners[4];
    for (uint32_t i = 0; i < 4; ++i) {
        corners[i] = TransformPoint(matrix, local[i][0], local[i][1]);
    }
    if (IsOffScreen(corners, 4)) {
        return;
    }
    // Texture position of each corner in image pixels: the corner's own local point, or, for a
    // corner the clip rectangle moved, the local point it now shows (the 2D part of the matrix
    // inverted). For an unrotated image that is the corner moved inward by the clipped distance
    // divided by the scale, flipped images included.
    float texel[4][2];
    for (uint32_t i = 0; i < 4; ++i) {
        texel[i][0] = local[i][0];
        texel[i][1] = local[i][1];
    }
    if (mCliped) {
        // Clips a copy, because the loop below compares it with the unclipped corners to find
        // which ones moved.
        NPVector2 clipped[4] = {corners[0], corners[1], corners[2], corners[3]};
        if (!ClipCorners(clipped, mClipRT)) {
            return;
        }
        const float a = matrix.m[0];
        const float b = matrix.m[4];
        const float c = matrix.m[1];
        const float d = matrix.m[5];
        // Determinant of the 2D part of the matrix, the divisor of the inverse used below. It is
        // negative for a mirrored image, which the inverse handles without a special case.
        const float det = a * d - b * c;
        if (det == 0.0f) {
            return; // a matrix that flattens the image leaves nothing to draw
        }
        for (uint32_t i = 0; i < 4; ++i) {
            // An unmoved corner keeps its exact local point instead of picking up rounding from a
            // trip through the inverse.
            if (clipped[i] == corners[i]) {
                continue;
            }
            // Takes off the translation, then applies the inverse of the 2D part. For a 50 pixel
            // wide image at scale 2 and x 10, the right side lies at 110; clipped to 90 it gives
            // qx = 80 and 2 * 80 / 4 = 40, so the right side now shows pixel 40 instead of 50.
            const float qx = clipped[i].x - matrix.m[12];
            const float qy = clipped[i].y - matrix.m[13];
            texel[i][0] = (d * qx - b * qy) / det;
            texel[i][1] = (a * qy - c * qx) / det;
            corners[i] = clipped[i];
        }
    }
    // Neither size can be 0 here, as DrawableTexture returns null for such a texture, so the
    // divisions below are sound.
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    const float coef = CoefScale(texID);
    const float sx = image->GetSrcX();
    const float sy = image->GetSrcY();
    Vertex vertices[4];
    for (uint32_t i = 0; i < 4; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = 0.0f;
        // The source offset turns an image pixel into a texture pixel before the division: offset
        // 32 and pixel 40 in a 256 wide texture give 72 / 256 = 0.28125 when the coefficient scale
        // is 1.
        vertices[i].u = (sx + texel[i][0]) / tw * coef;
        vertices[i].v = (sy + texel[i][1]) / th * coef;
        PackColor(color, vertices[i]);
    }
    // The image's own flag chooses between blended and opaque, not the alpha of the colour passed
    // in.
    OutputQuad(vertices, image->GetAlphablend(), texID, texMode, filter, srcABM, dstABM);
}

// The points serve as both positions and sampling places, measured against a box that stands for
// the whole source rectangle. Moving a point uncovers a different part of the picture instead of
// stretching it. With a 64 pixel wide image and a box 128 wide, a point at x 32 samples 32 * 64 /
// 128 = 16 pixels into the image.
void NP2DSRenderUtil::DrawMorph(const NP2DSImage* image, const NPVector2* points, float boxW, float boxH,
                                const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode,
                                uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (image == nullptr || points == nullptr) {
        return;
    }
    if (boxW == 0.0f || boxH == 0.0f) {
        // No box to measure the points against: the texture corners follow the points.
        DrawMorph(image, points, matrix, color, texMode, filter, srcABM, dstABM);
        return;
    }
    const float w = image->GetSrcW();
    const float h = image->GetSrcH();
    float texels[4][2];
    for (uint32_t i = 0; i < 4; ++i) {
        texels[i][0] = image->GetSrcX() + points[i].x * w / boxW;
        texels[i][1] = image->GetSrcY() + points[i].y * h / boxH;
    }
    DrawWarpedQuad(image, points, texels, matrix, color, texMode, filter, srcABM, dstABM);
}

// Ties the four corners of the source rectangle to the four points, so the picture stretches with
// them. The points must be in Corner order, or the image comes out twisted.
void NP2DSRenderUtil::DrawMorph(const NP2DSImage* image, const NPVector2* points, const NPMatrix4x4& matrix,
                                const NPColor& color, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                                uint32_t dstABM) {
    if (image == nullptr || points == nullptr) {
        return;
    }
    const float x0 = image->GetSrcX();
    const float y0 = image->GetSrcY();
    const float x1 = x0 + image->GetSrcW();
    const float y1 = y0 + image->GetSrcH();
    const float texels[4][2] = {{x0, y0}, {x1, y1}, {x0, y1}, {x1, y0}};
    DrawWarpedQuad(image, points, texels, matrix, color, texMode, filter, srcABM, dstABM);
}

// Shared end of both DrawMorph forms, which have already checked image and points for null. The
// texels are whole-texture pixels with the image's source offset added, so here they are just
// divided by the texture size and scaled by the coefficient.
void NP2DSRenderUtil::DrawWarpedQuad(const NP2DSImage* image, const NPVector2* points, const float texels[4][2],
                                     const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode,
                                     uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    const uint32_t texID = image->GetTexID();
    const NPTexture* texture = DrawableTexture(texID, mPool);
    if (texture == nullptr) {
        return;
    }
    NPVector2 corners[4];
    for (uint32_t i = 0; i < 4; ++i) {
        corners[i] = TransformPoint(matrix, points[i].x, points[i].y);
    }
    if (IsOffScreen(corners, 4)) {
        return;
    }
    const float tw = static_cast<float>(texture->GetWidth());
    const float th = static_cast<float>(texture->GetHeight());
    const float coef = CoefScale(texID);
    Vertex vertices[4];
    for (uint32_t i = 0; i < 4; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = 0.0f;
        vertices[i].u = texels[i][0] / tw * coef;
        vertices[i].v = texels[i][1] / th * coef;
        PackColor(color, vertices[i]);
    }
    OutputQuad(vertices, image->GetAlphablend(), texID, texMode, filter, srcABM, dstABM);
}

// The two arguments are opposite corners in local coordinates; the other two corners mix their x
// and y, so the rectangle also turns correctly under a rotating matrix.
void NP2DSRenderUtil::DrawRect(const NPVector2& corner1, const NPVector2& corner2, const NPMatrix4x4& matrix,
                               const NPColor& color) {
    NPVector2 corners[4] = {
        TransformPoint(matrix, corner1.x, corner1.y),
        TransformPoint(matrix, corner2.x, corner2.y),
        TransformPoint(matrix, corner1.x, corner2.y),
        TransformPoint(matrix, corner2.x, corner1.y),
    };
    if (IsOffScreen(corners, 4)) {
        return;
    }
    // Clamping in place is enough here: a plain colour has no texture coordinates that would have
    // to follow a moved corner.
    if (mCliped && !ClipCorners(corners, mClipRT)) {
        return;
    }
    Vertex vertices[4];
    for (uint32_t i = 0; i < 4; ++i) {
        vertices[i] = Vertex{corners[i].x, corners[i].y, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        PackColor(color, vertices[i]);
    }
    // Anything but an alpha of exactly 1 goes the blended way, so 0.99 is blended and keeps its
    // submission order against overlapping blended shapes in the batcher.
    OutputQuad(vertices, color.A != 1.0f, kNoTexture, kTexModeColor, 0, 0, 0);
}

void NP2DSRenderUtil::DrawPoly(const NPVector2* points, const NPMatrix4x4& matrix, const NPColor& color) {
    if (points == nullptr) {
        return;
    }
    NPVector2 corners[3];
    for (uint32_t i = 0; i < 3; ++i) {
        corners[i] = TransformPoint(matrix, points[i].x, points[i].y);
    }
    if (IsOffScreen(corners, 3)) {
        return;
    }
    // Three entries are filled and passed on; the fourth stays zero.
    Vertex vertices[4] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        vertices[i] = Vertex{corners[i].x, corners[i].y, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        PackColor(color, vertices[i]);
    }
    OutputPoly(vertices, color.A != 1.0f, kNoTexture, kTexModeColor, 0, 0, 0);
}

// Placements are visited in index order, and hidden or missing ones are skipped. They all get the
// same matrix and parameters; each placement applies its own settings in SubRender.
void NP2DSRenderUtil::DrawFrame(NP2DSFrame* frame, const NPMatrix4x4& matrix, const NPColor& color,
                                uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (frame == nullptr) {
        return;
    }
    const NP2DSTransRef::RParam param = FrameParam(color, texMode, filter, srcABM, dstABM);
    for (uint32_t i = 0; i < frame->GetImageRefCount(); ++i) {
        NP2DSImageRef* ref = frame->GetImageRef(i);
        if (ref != nullptr && frame->IsImageRefShown(i)) {
            ref->SubRender(matrix, param);
        }
    }
}

// Fills the rectangle with nine cells: corners keep their proportions, side cells stretch along
// one axis and the centre along both. The rectangle is in local coordinates, which the matrix then
// transforms. A frame that does not accept scaling draws nothing.
void NP2DSRenderUtil::DrawFrameStrench(NP2DSFrame* frame, const NPRect& rect, const NPMatrix4x4& matrix,
                                       const NPColor& color, uint32_t texMode, uint32_t filter,
                                       uint32_t srcABM, uint32_t dstABM) {
    if (frame == nullptr || !frame->GetAcceptScale()) {
        return;
    }
    // A frame with fewer than nine placements draws the cells it has; a missing cell counts as
    // an image of size 0 for the borders.
    NP2DSImageRef* refs[9] = {};
    const NP2DSImage* images[9] = {};
    for (uint32_t i = 0; i < 9; ++i) {
        refs[i] = frame->GetImageRef(i);
        images[i] = refs[i] != nullptr ? refs[i]->GetImage() : nullptr;
    }
    auto width = [&](uint32_t i) {
        return images[i] != nullptr ? static_cast<float>(images[i]->GetSrcW()) : 0.0f;
    };
    auto height = [&](uint32_t i) {
        return images[i] != nullptr ? static_cast<float>(images[i]->GetSrcH()) : 0.0f;
    };

    // Scales the borders and corners but not the rectangle, which is used as given.
    const float s = NPConfig::mAdapterScaleValue;
    const float L = static_cast<float>(rect.left);
    const float T = static_cast<float>(rect.top);
    const float R = static_cast<float>(rect.right);
    const float B = static_cast<float>(rect.bottom);
    const float W = R - L;
    const float H = B - T;
    // Border thickness comes from the four side cells, not from the corner images, which are
    // placed by these values but drawn at their own scaled size. Corners and sides therefore meet
    // neatly when their images agree in size.
    const float b = s * width(NP2DSFrame::kSliceLeft);
    const float c = s * width(NP2DSFrame::kSliceRight);
    const float d = s * height(NP2DSFrame::kSliceTop);
    const float f = s * height(NP2DSFrame::kSliceBottom);
    const NP2DSTransRef::RParam param = FrameParam(color, texMode, filter, srcABM, dstABM);

    // A stretched cell divides by its image's size; an image of no size has nothing to stretch.
    auto draw = [&](uint32_t i, float ox, float oy, float sx, float sy, bool stretched) {
        if (images[i] == nullptr || (stretched && (width(i) == 0.0f || height(i) == 0.0f))) {
            return;
        }
        if (stretched) {
            // Set on the placement itself, because the parameter block is shared by all nine cells
            // and the corners are not stretched.
            refs[i]->SetFilter(1); // linear: a stretched slice must not show its texels
        }
        // Just the scale and translation are written, so this relies on a new matrix starting as
        // identity. The cell matrix acts first and places the image in the rectangle; the caller's
        // matrix then acts on the result.
        NPMatrix4x4 cell;
        cell.m[0] = sx;
        cell.m[5] = sy;
        cell.m[12] = ox;
        cell.m[13] = oy;
        refs[i]->SubRender(matrix * cell, param);
    };
    // The 0 for an empty size merely avoids a division by zero; draw skips such a stretched cell
    // anyway.
    auto over = [](float length, float size) { return size != 0.0f ? length / size : 0.0f; };
    // Space left between the borders. For a width of 300, side images 20 wide and a scale of 1.5,
    // each border is 30 and the middle 240; a top image 40 wide is then stretched by 240 / 40 = 6
    // and spans x 30 to 270 from the left edge.
    const float midW = W - b - c;
    const float midH = H - d - f;
    draw(NP2DSFrame::kSliceTopLeft, L, T, s, s, false);
    draw(NP2DSFrame::kSliceTopRight, R - c, T, s, s, false);
    draw(NP2DSFrame::kSliceBottomLeft, L, B - f, s, s, false);
    draw(NP2DSFrame::kSliceBottomRight, R - c, B - f, s, s, false);
    draw(NP2DSFrame::kSliceLeft, L, T + d, s, over(midH, height(NP2DSFrame::kSliceLeft)), true);
    draw(NP2DSFrame::kSliceRight, R - c, T + d, s, over(midH, height(NP2DSFrame::kSliceRight)), true);
    draw(NP2DSFrame::kSliceTop, L + b, T, over(midW, width(NP2DSFrame::kSliceTop)), s, true);
    draw(NP2DSFrame::kSliceBottom, L + b, B - f, over(midW, width(NP2DSFrame::kSliceBottom)), s, true);
    draw(NP2DSFrame::kSliceCentre, L + b, T + d, over(midW, width(NP2DSFrame::kSliceCentre)),
         over(midH, height(NP2DSFrame::kSliceCentre)), true);
}

// While a pool is set the quad is recorded there and nothing reaches the batcher; the element kind
// keeps the blended choice for later. With neither a pool nor a batcher the quad is dropped
// silently.
void NP2DSRenderUtil::OutputQuad(const Vertex* vertices, bool blended, uint32_t texID, uint32_t texMode,
                                 uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (mPool != nullptr) {
        // The pool takes the id as a signed number, so an id of 0xFFFFFFFF is passed as -1.
        mPool->AddElement(blended ? NP2DSRenderPool::kBlendedQuad : NP2DSRenderPool::kOpaqueQuad, vertices, 4,
                          static_cast<int32_t>(texID), texMode, filter, srcABM, dstABM);
        return;
    }
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (step == nullptr) {
        return;
    }
    if (blended) {
        step->AddHARect(vertices, texID, texMode, filter, srcABM, dstABM);
    } else {
        // Opaque primitives take no blend factors, so srcABM and dstABM are unused on this path.
        step->AddNARect(vertices, texID, texMode, filter);
    }
}

// Works like OutputQuad for three vertices, with the triangle kinds and the batcher's Poly calls.
// A change to the routing in one of them usually belongs in the other too.
void NP2DSRenderUtil::OutputPoly(const Vertex* vertices, bool blended, uint32_t texID, uint32_t texMode,
                                 uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (mPool != nullptr) {
        mPool->AddElement(blended ? NP2DSRenderPool::kBlendedTriangle : NP2DSRenderPool::kOpaqueTriangle,
                          vertices, 3, static_cast<int32_t>(texID), texMode, filter, srcABM, dstABM);
        return;
    }
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (step == nullptr) {
        return;
    }
    if (blended) {
        step->AddHAPoly(vertices, texID, texMode, filter, srcABM, dstABM);
    } else {
        step->AddNAPoly(vertices, texID, texMode, filter);
    }
}
