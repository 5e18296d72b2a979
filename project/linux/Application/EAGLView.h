#pragma once

#include "DeviceType.h"
#include "ScreenshotPng.h"

#include <cstdint>
#include <memory>

namespace shell {
class GLESContext;
} // namespace shell

// The OpenGL ES view: the window's drawing surface with its context and framebuffer. On Linux the
// framebuffer and its colour and depth storage belong to the window; creating the framebuffer
// means making the context current, finding the window's framebuffer and its drawable size.
class EAGLView {
public:
    EAGLView();
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // Takes a share of the context; a different one drops the framebuffer built for the old one.
    void setContext(std::shared_ptr<shell::GLESContext> context);
    shell::GLESContext* context() const { return mContext.get(); }

    void createFramebuffer();
    void deleteFramebuffer();
    // Makes the context current, builds the framebuffer when there is none, binds it and sets the
    // viewport to the device class's render rectangle, scaled to fit the drawable and centred.
    void setFramebuffer();
    // False without a context.
    bool presentFramebuffer();
    // The surface changed size: drop the framebuffer; the next setFramebuffer builds it again.
    void layoutSubviews();

    // The render rectangle of the bound framebuffer, read back before it is presented.
    shell::FramePixels readPixels() const;

    bool hasFramebuffer() const { return mHasFramebuffer; }
    int framebufferWidth() const { return mFramebufferWidth; }
    int framebufferHeight() const { return mFramebufferHeight; }
    uint32_t defaultFramebuffer() const { return mDefaultFramebuffer; }
    // The window owns its colour and depth storage, so these stay 0.
    uint32_t colorRenderbuffer() const { return mColorRenderbuffer; }
    uint32_t depthRenderbuffer() const { return mDepthRenderbuffer; }

    bool multipleTouchEnabled = false;

private:
    // Where the picture lies in the framebuffer (FitRenderRect).
    DeviceRect PictureRect() const;

    std::shared_ptr<shell::GLESContext> mContext;
    bool mHasFramebuffer = false; // name 0 is a valid framebuffer, so it cannot tell
    int mFramebufferWidth = 0;
    int mFramebufferHeight = 0;
    uint32_t mDefaultFramebuffer = 0;
    uint32_t mColorRenderbuffer = 0;
    uint32_t mDepthRenderbuffer = 0;
};
