/*
 * Starts and stops the rendering helpers, keeps the resolution and the camera choice, and wraps a
 * few GL calls. Init creates the shared instance and records the framebuffer bound at that moment,
 * so it needs a current GL context. A resolution change rebuilds the projection of the camera in
 * use. Counters gather through GetStats until ResetFrameStats moves them to the last-frame copy.
 */
#include "NPRender.h"

#include "NPImageLoader.h"
#include "NPSourceTexture.h"
#include "NPStreamingManager.h"
#include "NPTexturePalette.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "NPCamera.h"
#include "NPMathWrap.h"

NP_IMPLEMENT_RTTI(NPRender, NPObjectRef)

NPRender* NPRender::sInstance = nullptr;

namespace {

constexpr uint32_t kDefaultWidth = 480;
constexpr uint32_t kDefaultHeight = 320;
constexpr float kProjectionNear = 0.0f;
constexpr float kProjectionFar = 1000.0f;

NPRenderStats gStats;
NPRenderStats gLastFrameStats;
uint32_t gWindowFramebuffer = 0;
// Kept apart from the id because 0 is a valid framebuffer name and cannot stand for "not captured
// yet".
bool gHaveWindowFramebuffer = false;

void CopyGLString(GLenum name, char* out, uint32_t size) {
    if (out == nullptr || size == 0) {
        return;
    }
    const GLubyte* text = glGetString(name);
    // glGetString returns null on failure, for instance without a current context; the caller then
    // gets an empty string.
    const char* source = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    // Leaves room for the terminator: with size 8 a longer text is cut to 7 characters.
    const size_t length = std::min<size_t>(std::strlen(source), size - 1);
    std::memcpy(out, source, length);
    out[length] = '\0';
}

} // namespace

NPRender::NPRender() : mWidth(kDefaultWidth), mHeight(kDefaultHeight), mCamera(nullptr) {}

NPRender::~NPRender() = default;

void NPRender::Init() {
    NPImageLoader::Init();
    NPTexturePalette::SetTextureFactory(&NPSourceTexture::CreateForTable);
    NPCamera::Init();
    NPStreamingManager::Init();
    // A repeated Init keeps the instance with its resolution and camera, but still captures the
    // framebuffer again.
    if (sInstance == nullptr) {
        sInstance = new NPRender();
    }
    CaptureWindowFramebuffer();
    NPMathWrap::SetupLUT();
}

void NPRender::ShutDown() {
    // The pool first: its workers may still be decoding inside the image loader.
    NPStreamingManager::ShutDown();
    NPImageLoader::ShutDown();
    NPCamera::ShutDown();
    delete sInstance;
    sInstance = nullptr;
}

// Width and height are set one at a time, each rebuilding the projection with the other's stored
// value: from 480 x 320, setting width 1024 gives 1024 x 320 until the height follows. Without a
// camera only the number is kept.
void NPRender::SetResolutionW(uint32_t width) {
    mWidth = width;
    if (NPCamera* camera = GetCamera()) {
        camera->GetProjectionMatrix().Ortho2D(static_cast<float>(mWidth), static_cast<float>(mHeight),
                                              kProjectionNear, kProjectionFar);
    }
}

void NPRender::SetResolutionH(uint32_t height) {
    mHeight = height;
    if (NPCamera* camera = GetCamera()) {
        camera->GetProjectionMatrix().Ortho2D(static_cast<float>(mWidth), static_cast<float>(mHeight),
                                              kProjectionNear, kProjectionFar);
    }
}

NPCamera* NPRender::GetCamera() const {
    return mCamera != nullptr ? mCamera : NPCamera::sDefault2DCamera;
}

void NPRender::Clear(uint32_t flags, const NPColor& color, float depth, uint32_t stencil) {
    // The clear values are set even for buffers the flags leave out, and stay in GL state
    // afterwards.
    glClearColor(color.R, color.G, color.B, color.A);
    glClearStencil(static_cast<GLint>(stencil));
    glClearDepthf(depth);
    GLbitfield mask = 0;
    if ((flags & ClearColor) != 0) {
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearDepth) != 0) {
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearStencil) != 0) {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // One glClear covers all the requested buffers. The scissor box and write masks limit it, the
    // viewport does not.
    if (mask != 0) {
        glClear(mask);
    }
}

void NPRender::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    glViewport(x, y, width, height);
}

uint32_t NPRender::GetWindowFramebuffer() {
    return gWindowFramebuffer;
}

// Call this only while the window's own framebuffer is bound, since whatever is bound gets
// recorded. The id is asked for because some platforms give the window a framebuffer other than 0.
void NPRender::CaptureWindowFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gWindowFramebuffer = static_cast<uint32_t>(bound);
    gHaveWindowFramebuffer = true;
}

bool NPRender::HasWindowFramebuffer() {
    return gHaveWindowFramebuffer;
}

void NPRender::SetWindowFramebuffer(uint32_t framebuffer) {
    gWindowFramebuffer = framebuffer;
    gHaveWindowFramebuffer = true;
}

void NPRender::GetGLStrings(char* renderer, uint32_t rendererSize, char* version, uint32_t versionSize) {
    CopyGLString(GL_RENDERER, renderer, rendererSize);
    CopyGLString(GL_VERSION, version, versionSize);
}

NPRenderStats& NPRender::GetStats() {
    return gStats;
}

const NPRenderStats& NPRender::GetLastFrameStats() {
    return gLastFrameStats;
}

void NPRender::ResetFrameStats() {
    // The copy must come before the reset, or the finished frame's counts are lost. Both objects
    // are assigned in place, so references handed out earlier stay valid.
    gLastFrameStats = gStats;
    gStats = NPRenderStats();
}
