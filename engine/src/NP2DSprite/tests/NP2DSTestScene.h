#pragma once

// Shared pieces of the sprite batcher's tests: a GL context with the renderer, the texture table
// and the batcher started on it (shaders read from the source tree's assets), solid-colour
// textures, and vertices in render pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPRender.h"
#include "r3aAppPath.h"

namespace batchtest {

using Pixel = testsupport::GLTestContext::Pixel;
using Vertex = NP2DSRenderPool::Vertex;

struct Rgba {
    uint8_t r, g, b, a;
};

// The folder holding the shipped shaders: ctest names the source tree; run by hand, the tree is
// found from this file's own path.
inline std::string AssetsFolder() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NP2DSprite/tests/"));
    }
    return root + "/assets";
}

// The four corners of an axis-aligned quad in the order top-left, bottom-right, bottom-left,
// top-right, texture coordinates over the whole texture.
struct Quad {
    Vertex v[4];
    Quad(float x0, float y0, float x1, float y1, Rgba c = {255, 255, 255, 255}) {
        v[0] = {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a};
        v[1] = {x1, y1, 0, 1, 1, c.r, c.g, c.b, c.a};
        v[2] = {x0, y1, 0, 0, 1, c.r, c.g, c.b, c.a};
        v[3] = {x1, y0, 0, 1, 0, c.r, c.g, c.b, c.a};
    }
};

struct Line {
    Vertex v[2];
    Line(float x0, float y0, float x1, float y1, Rgba c = {255, 255, 255, 255}) {
        v[0] = {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a};
        v[1] = {x1, y1, 0, 0, 0, c.r, c.g, c.b, c.a};
    }
};

inline bool Near(const Pixel& p, Rgba want, int tolerance = 2) {
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(p.r, want.r) && close(p.g, want.g) && close(p.b, want.b) && close(p.a, want.a);
}

inline std::string Show(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// Starts the renderer (resolution and viewport the whole window, cleared), the texture table and
// the batcher on the test context, from the content folder in force. StopBatcher undoes it.
inline void StartBatcher(const testsupport::GLTestContext& context) {
    NPRender::Init();
    NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(context.Width()));
    NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(context.Height()));
    NPRender::SetViewport(0, 0, context.Width(), context.Height());
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    NP2DSTextureCache::Init();
    NP2DSRenderStep::Init();
}

// A 2 x 2 texture of one colour in the texture table; its id.
inline uint32_t SolidTexture(Rgba c) {
    const uint32_t id = NP2DSTextureCache::sInstance->GetCommonTextureID(2, 2, NPPixelFormat::RGBA8888);
    auto* texture = static_cast<NPCommonTexture*>(NP2DSTextureCache::sInstance->GetTexture(id));
    const uint8_t pixels[16] = {c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a,
                                c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a};
    texture->Upload(NPRect(0, 0, 2, 2), pixels);
    return id;
}

inline void StopBatcher() {
    NP2DSRenderStep::ShutDown();
    NP2DSTextureCache::ShutDown();
    NPRender::ShutDown();
}

// Renderer, texture table and batcher on the test context; resolution = window size; the frame
// counters start at zero once everything is built.
class BatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(64, 64);
        ASSERT_NE(mContext, nullptr);
        mSavedAppPath = g_AppPath;
        ASSERT_TRUE(r3a::SetAppPath(AssetsFolder().c_str()));
        mWidth = mContext->Width();
        mHeight = mContext->Height();
        StartBatcher(*mContext);
        mStep = NP2DSRenderStep::sInstance;
        ASSERT_NE(mStep, nullptr);
        ASSERT_TRUE(mStep->IsReady()) << "the batcher's shaders did not build";
        NPRender::ResetFrameStats();
    }

    void TearDown() override {
        StopBatcher();
        if (!mSavedAppPath.empty()) {
            r3a::SetAppPath(mSavedAppPath.c_str());
        }
    }

    uint32_t SolidTexture(Rgba c) { return batchtest::SolidTexture(c); }

    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }
    const NPRenderStats& Stats() const { return NPRender::GetStats(); }

    testsupport::GLTestContext* mContext = nullptr;
    NP2DSRenderStep* mStep = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    std::string mSavedAppPath;
};

} // namespace batchtest
