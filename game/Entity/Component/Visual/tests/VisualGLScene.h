#pragma once

// The renderer, the sprite batcher and the draw utilities on the test GL context, for the visual
// tests and the visual benchmark: every texture a sprite file asks for is 16 x 16 of one grey
// level, and the batcher's shaders come from the source tree's assets.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPRender.h"
#include "NPTexture.h"
#include "NPTexturePalette.h"
#include "r3aAppPath.h"

namespace visualtest {

// A 16 x 16 opaque texture of one grey level (255: white).
template <uint8_t kLevel> class SolidTexture : public NPTexture {
public:
    SolidTexture() {
        mWidth = 16;
        mHeight = 16;
        mFormat = NPPixelFormat::RGBA8888;
        std::vector<uint8_t> rgba(16 * 16 * 4, kLevel);
        for (size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
        CreateGLTexture(rgba.data(), static_cast<uint32_t>(rgba.size()));
    }
    bool RecreateGLTexture() override { return false; }
};

template <uint8_t kLevel> NPTexture* MakeSolid(const std::string& /*path*/, bool /*async*/) {
    return new SolidTexture<kLevel>();
}

// The source tree's assets: ctest names the tree, run by hand it is found from this file's path.
inline std::string SourceAssets() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Entity/"));
    }
    return root + "/assets";
}

// Starts the renderer at size x size, the batcher, the draw utilities and the texture table (after
// the renderer, which starts with an empty one), then points the file layer at bundle. False when
// the shaders do not build.
template <uint8_t kLevel = 255> bool StartRenderer(int size, const std::string& bundle) {
    if (!r3a::SetAppPath(SourceAssets().c_str())) {
        return false;
    }
    NPRender::Init();
    NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(size));
    NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(size));
    NPRender::SetViewport(0, 0, size, size);
    NP2DSRenderStep::Init();
    NP2DSRenderUtil::Init();
    NPTexturePalette::SetTextureFactory(&MakeSolid<kLevel>);
    NP2DSTextureCache::Init();
    return r3a::SetAppPath(bundle.c_str()) && NP2DSRenderStep::sInstance != nullptr &&
           NP2DSRenderStep::sInstance->IsReady();
}

inline void StopRenderer() {
    NP2DSRenderUtil::ShutDown();
    NP2DSRenderStep::ShutDown();
    NPRender::ShutDown();
    NP2DSTextureCache::ShutDown();
    NPTexturePalette::SetTextureFactory(nullptr);
}

} // namespace visualtest
