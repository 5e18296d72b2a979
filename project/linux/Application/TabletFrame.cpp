/*
 * Draws one textured quad over the render rectangle, blended onto what the frame already holds.
 * The caller's image record carries the state between frames: whether there is anything to draw,
 * and the texture identity once it is loaded. The first call with both the texture cache and the
 * render step present loads the texture; later calls reuse it.
 */
#include "TabletFrame.h"

#include "AppDelegate.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPPropertyA.h"
#include "NPTexture.h"
#include "r3aLog.h"

namespace {
constexpr uint32_t kTextureModeModulate = 1;
constexpr uint32_t kFilterLinear = 1;
constexpr char kTabletFolder[] = "Texture/UI/universal/";
constexpr char kFile[] = "universal.png";
} // namespace

void DrawTabletFrame(TabletFrameImage& image, int width, int height) {
    NP2DSTextureCache* textures = NP2DSTextureCache::sInstance;
    NP2DSRenderStep* batch = NP2DSRenderStep::sInstance;
    // A missing cache or render step only skips this call: found stays set, so a later frame can
    // still load the image.
    if (!image.found || textures == nullptr || batch == nullptr) {
        return;
    }
    // kInvalidID means no load has been attempted yet, so the file is requested once and not in
    // every frame.
    if (image.texture == NPTexturePalette::kInvalidID) {
        image.texture = textures->GetTextureID(kTabletFolder, kFile, true, false);
        const NPTexture* loaded = textures->GetTexture(image.texture);
        if (loaded == nullptr || loaded->GetWidth() == 0 || loaded->GetHeight() == 0) {
            // Not tried again: the file does not change while the game runs.
            r3aLog("Tablet frame image %s%s could not be loaded; not shown", kTabletFolder, kFile);
            // This makes the check at the top turn away every later call, which also keeps the
            // message from being logged each frame.
            image.found = false;
            return;
        }
        r3aLog("Tablet frame image %s%s laid over the game", kTabletFolder, kFile);
    }
    // Looked up again on each draw instead of keeping a pointer. If the texture is absent here,
    // only this frame goes without it, as found is left alone.
    const NPTexture* texture = textures->GetTexture(image.texture);
    if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) {
        return;
    }
    // The image sits at texel (0, 0) of a power-of-two texture; aspect fill over the screen.
    const float u = static_cast<float>(texture->GetImageWidth()) / static_cast<float>(texture->GetWidth());
    // Texture coordinates stop at the image's edge, leaving out the padding. A 1024 x 768 image in
    // a 1024 x 1024 texture gives u = 1 and v = 0.75.
    const float v = static_cast<float>(texture->GetImageHeight()) / static_cast<float>(texture->GetHeight());
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Corners: top-left, bottom-right, bottom-left, top-right.
    const NP2DSRenderStep::Vertex quad[4] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 255, 255, 255, 255},
        {w, h, 0.0f, u, v, 255, 255, 255, 255},
        {0.0f, h, 0.0f, 0.0f, v, 255, 255, 255, 255},
        {w, 0.0f, 0.0f, u, 0.0f, 255, 255, 255, 255},
    };
    // White, opaque vertices leave the texel colours unchanged under modulation, and the blend
    // factors let the game show through where the image's alpha is low.
    batch->AddHARect(quad, image.texture, kTextureModeModulate, kFilterLinear, NPPropertyA::FactorSrcAlpha,
                     NPPropertyA::FactorOneMinusSrcAlpha);
    batch->RenderImmediate();
}
