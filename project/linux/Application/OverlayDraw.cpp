/*
 * Builds four-vertex quads for images, flat rectangles and indicator spokes and queues them on the
 * shared NP2DSRenderStep, blended by source alpha. Text goes through the shared NPFontImpl
 * instead, for measuring as well as drawing. LoadImage must come before DrawImage, since it
 * supplies the texture ID and texture coordinates. A call made while the singleton it needs is
 * missing draws nothing or returns an empty result.
 */
#include "OverlayDraw.h"

#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPFontDraw.h"
#include "NPFontImpl.h"
#include "NPFontInfo.h"
#include "NPPropertyA.h"
#include "NPStringUtil.h"
#include "NPTexture.h"

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

constexpr uint32_t kTextureModeModulate = 1;
constexpr uint32_t kTextureModeColour = 4;
constexpr uint32_t kFilterLinear = 1;

// Clamping first keeps the rounded value within 0 to 255, so the cast cannot wrap; 0.5 becomes
// 127.5 and rounds to 128.
uint8_t Channel(float value) {
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

// Corners: top-left, bottom-right, bottom-left, top-right.
void Quad(NP2DSRenderStep::Vertex (&quad)[4], const Rect& rect, float u, float v, uint8_t r, uint8_t g,
          uint8_t b, uint8_t a) {
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    // Left and top texture coordinates are 0 because an image starts at the texture's first texel;
    // vertices 0 and 1, like 2 and 3, are opposite corners.
    quad[0] = {x0, y0, 0.0f, 0.0f, 0.0f, r, g, b, a};
    quad[1] = {x1, y1, 0.0f, u, v, r, g, b, a};
    quad[2] = {x0, y1, 0.0f, 0.0f, v, r, g, b, a};
    quad[3] = {x1, y0, 0.0f, u, 0.0f, r, g, b, a};
}

NPFontInfo SystemFont(int32_t size) {
    return NPFontInfo(0, size, 0, 0);
}

} // namespace

Image LoadImage(const char* folder, const char* file) {
    Image image;
    NP2DSTextureCache* textures = NP2DSTextureCache::sInstance;
    if (textures == nullptr) {
        return image;
    }
    const uint32_t id = textures->GetTextureID(folder, file, true, false);
    if (id == NPTexturePalette::kInvalidID) {
        return image;
    }
    const NPTexture* texture = textures->GetTexture(id);
    // A zero texture size would make the divisions below divide by zero.
    if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) {
        return image;
    }
    image.texture = id;
    image.width = static_cast<float>(texture->GetImageWidth());
    image.height = static_cast<float>(texture->GetImageHeight());
    // The image sits at texel (0, 0) of a power-of-two texture.
    image.u = image.width / static_cast<float>(texture->GetWidth());
    // A 480 by 320 image in a 512 by 512 texture gets u = 0.9375 and v = 0.625, which keeps the
    // unused texels out of the quad.
    image.v = image.height / static_cast<float>(texture->GetHeight());
    return image;
}

void DrawImage(const Image& image, const Rect& rect, float alpha) {
    NP2DSRenderStep* batch = NP2DSRenderStep::sInstance;
    if (batch == nullptr || !image.Loaded() || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    NP2DSRenderStep::Vertex quad[4];
    // White vertices leave the texture's own colours unchanged under modulation, so alpha only
    // fades the image.
    Quad(quad, rect, image.u, image.v, 255, 255, 255, Channel(alpha));
    batch->AddHARect(quad, image.texture, kTextureModeModulate, kFilterLinear, NPPropertyA::FactorSrcAlpha,
                     NPPropertyA::FactorOneMinusSrcAlpha);
}

void DrawColorRect(const Rect& rect, float r, float g, float b, float a) {
    NP2DSRenderStep* batch = NP2DSRenderStep::sInstance;
    if (batch == nullptr || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    NP2DSRenderStep::Vertex quad[4];
    Quad(quad, rect, 0.0f, 0.0f, Channel(r), Channel(g), Channel(b), Channel(a));
    batch->AddHARect(quad, NP2DSRenderStep::kNoTexture, kTextureModeColour, kFilterLinear,
                     NPPropertyA::FactorSrcAlpha, NPPropertyA::FactorOneMinusSrcAlpha);
}

void DrawActivityIndicator(float centreX, float centreY, float size, int64_t nowMs) {
    NP2DSRenderStep* batch = NP2DSRenderStep::sInstance;
    if (batch == nullptr || size <= 0.0f) {
        return;
    }
    constexpr int kSpokes = 12;
    constexpr float kPi = 3.14159265f;
    // The remainder of a negative time is negative in C++, so -250 becomes 750 here rather than
    // leading to a negative spoke number.
    const int64_t cycle = ((nowMs % 1000) + 1000) % 1000;
    // Cycle 0 to 999 maps to spoke 0 to 11: at 250 ms the lead is 3, the spoke pointing right.
    const int lead = static_cast<int>(cycle * kSpokes / 1000);
    const float inner = size * 0.25f;
    const float outer = size * 0.5f;
    const float half = std::max(1.0f, size * 0.05f);
    for (int i = 0; i < kSpokes; ++i) {
        // Clockwise from twelve o'clock; the spokes behind the leading one fade out.
        const float angle = static_cast<float>(i) * 2.0f * kPi / kSpokes;
        const float dx = std::sin(angle);
        // y grows downwards, so the cosine is negated to put spoke 0 at the top.
        const float dy = -std::cos(angle);
        // The spoke's direction turned by a right angle and scaled to half its width.
        const float nx = -dy * half;
        const float ny = dx * half;
        // Adding kSpokes keeps the difference from going negative: with lead 3, spoke 5 is 10
        // behind and gets alpha 85, while the lead gets 255 and the faintest, 11 behind, 68.
        const int behind = (lead - i + kSpokes) % kSpokes;
        const uint8_t a = Channel(1.0f - static_cast<float>(behind) / kSpokes * 0.8f);
        const float ix = centreX + dx * inner;
        const float iy = centreY + dy * inner;
        const float ox = centreX + dx * outer;
        const float oy = centreY + dy * outer;
        // Same vertex order as Quad, with opposite corners paired.
        const NP2DSRenderStep::Vertex quad[4] = {
            {ix - nx, iy - ny, 0.0f, 0.0f, 0.0f, 255, 255, 255, a},
            {ox + nx, oy + ny, 0.0f, 0.0f, 0.0f, 255, 255, 255, a},
            {ix + nx, iy + ny, 0.0f, 0.0f, 0.0f, 255, 255, 255, a},
            {ox - nx, oy - ny, 0.0f, 0.0f, 0.0f, 255, 255, 255, a},
        };
        batch->AddHARect(quad, NP2DSRenderStep::kNoTexture, kTextureModeColour, kFilterLinear,
                         NPPropertyA::FactorSrcAlpha, NPPropertyA::FactorOneMinusSrcAlpha);
    }
}

float MeasureText(const std::string& text, int32_t size) {
    NPFontImpl* font = NPFontImpl::sInstance;
    if (font == nullptr || text.empty() || size <= 0) {
        return 0.0f;
    }
    return static_cast<float>(
        font->MearsureSizeW(NPStringUtil::UTF8ToUnicode(text), SystemFont(size), NPFontDraw::Default));
}

float LineHeight(int32_t size) {
    NPFontImpl* font = NPFontImpl::sInstance;
    if (font == nullptr || size <= 0) {
        return 0.0f;
    }
    const NPRect room(0, 0, 1, 1);
    return static_cast<float>(font->MearsureSizeH(L"", SystemFont(size), NPFontDraw::Default, room, true));
}

void DrawText(const std::string& text, int32_t size, float x, float y, float r, float g, float b) {
    NPFontImpl* font = NPFontImpl::sInstance;
    if (font == nullptr || text.empty() || size <= 0) {
        return;
    }
    NPFontDraw draw = NPFontDraw::Default;
    // draw is a copy, so the colour set here does not carry over into NPFontDraw::Default or later
    // texts.
    draw.mNormalColor = NPColor(r, g, b, 1.0f);
    font->DrawLine(NPStringUtil::UTF8ToUnicode(text), SystemFont(size), draw, NPVector2(x, y));
}

void Flush() {
    if (NP2DSRenderStep* batch = NP2DSRenderStep::sInstance) {
        batch->RenderImmediate();
    }
}

} // namespace overlay
