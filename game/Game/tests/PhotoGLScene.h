#pragma once

// The renderer and the sprite batcher on the test GL context for the photo services' tests and
// benchmark: a desktop and render resolution of w x h, the batcher's shaders from the source tree.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "NPRender.h"
#include "r3aAppPath.h"

namespace phototest {

// ctest names the source tree; run by hand, the tree is found from this file's own path.
inline std::string AssetsFolder() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Game/"));
    }
    return root + "/assets";
}

// An opaque vertex-colour rectangle in desktop pixels.
inline void Quad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) {
    const NP2DSRenderStep::Vertex v[4] = {{x0, y0, 0, 0, 0, r, g, b, 255},
                                          {x1, y1, 0, 0, 0, r, g, b, 255},
                                          {x0, y1, 0, 0, 0, r, g, b, 255},
                                          {x1, y0, 0, 0, 0, r, g, b, 255}};
    NP2DSRenderStep::sInstance->AddNARect(v, NP2DSRenderStep::kNoTexture, 4, 0);
}

// Blue everywhere but the top-left quarter, which is red: a picture upside down shows it.
inline void QuarterScene(float w, float h) {
    Quad(0, 0, w, h, 0, 0, 255);
    Quad(0, 0, w / 2, h / 2, 255, 0, 0);
}

// Starts the renderer and the batcher; Stop gives back the file layer's path and the desktop.
class Renderer {
public:
    bool Start(uint32_t w, uint32_t h) {
        if (testsupport::GLTestContext::Get() == nullptr) {
            return false;
        }
        mSavedDesktop = NPConfig::mGUIDesktop;
        mSavedAppPath = g_AppPath;
        mStarted = true;
        if (!r3a::SetAppPath(AssetsFolder().c_str())) {
            return false;
        }
        NPConfig::mGUIDesktop = NPVector2(static_cast<float>(w), static_cast<float>(h));
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(w);
        NPRender::sInstance->SetResolutionH(h);
        NPRender::SetViewport(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
        NP2DSRenderStep::Init();
        return NP2DSRenderStep::sInstance->IsReady();
    }

    void Stop() {
        if (!mStarted) {
            return;
        }
        mStarted = false;
        NP2DSRenderStep::ShutDown();
        NPRender::ShutDown();
        NPConfig::mGUIDesktop = mSavedDesktop;
        // No path at all is a state of its own: later tests must not find the content here.
        if (mSavedAppPath.empty()) {
            g_AppPath[0] = '\0';
        } else {
            r3a::SetAppPath(mSavedAppPath.c_str());
        }
    }

private:
    bool mStarted = false;
    NPVector2 mSavedDesktop;
    std::string mSavedAppPath;
};

} // namespace phototest
