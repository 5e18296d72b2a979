/*
 * Connects a shared GL context to the window's framebuffer and keeps its size. A frame goes
 * through setFramebuffer, the drawing, an optional readPixels and then presentFramebuffer. The
 * framebuffer state is built lazily: a resize or a new context clears mHasFramebuffer, and the
 * next setFramebuffer queries the window again.
 */
#include "EAGLView.h"

#include "DeviceType.h"
#include "GLESContext.h"
#include "ShellWindow.h"
#include "r3aLog.h"

#include <GLES2/gl2.h>

EAGLView::EAGLView() = default;

EAGLView::~EAGLView() {
    deleteFramebuffer();
}

void EAGLView::setContext(std::shared_ptr<shell::GLESContext> context) {
    if (context == mContext) {
        return;
    }
    // Must run before mContext is replaced, because deleteFramebuffer makes the old context
    // current. ClearCurrent then leaves none current until a later call needs one.
    deleteFramebuffer();
    mContext = std::move(context);
    shell::GLESContext::ClearCurrent();
}

void EAGLView::createFramebuffer() {
    deleteFramebuffer();
    if (!mContext || !mContext->MakeCurrent()) {
        return;
    }
    mDefaultFramebuffer = mContext->WindowFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    DeviceSize drawable = mContext->Window().DrawableSize();
    mFramebufferWidth = static_cast<int>(drawable.width);
    mFramebufferHeight = static_cast<int>(drawable.height);
    // Set before the completeness check, so an incomplete framebuffer is logged but still counts
    // as present.
    mHasFramebuffer = true;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        r3aLog("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
    }
}

void EAGLView::deleteFramebuffer() {
    if (!mContext) {
        return;
    }
    mContext->MakeCurrent();
    // Nothing to delete: the window's framebuffer and its storage live as long as the window.
    mDefaultFramebuffer = 0;
    mColorRenderbuffer = 0;
    mDepthRenderbuffer = 0;
    mFramebufferWidth = 0;
    mFramebufferHeight = 0;
    mHasFramebuffer = false;
}

void EAGLView::setFramebuffer() {
    if (!mContext || !mContext->MakeCurrent()) {
        return;
    }
    if (!mHasFramebuffer) {
        createFramebuffer();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    DeviceRect rect = PictureRect();
    glViewport(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), static_cast<GLsizei>(rect.width),
               static_cast<GLsizei>(rect.height));
}

bool EAGLView::presentFramebuffer() {
    if (!mContext || !mContext->MakeCurrent()) {
        return false;
    }
    mContext->Swap();
    return true;
}

// Uses the size saved by createFramebuffer, so after a resize it is right only once the
// framebuffer has been rebuilt.
DeviceRect EAGLView::PictureRect() const {
    return FitRenderRect({static_cast<float>(mFramebufferWidth), static_cast<float>(mFramebufferHeight)},
                         GetScreenSizeInPixels());
}

void EAGLView::layoutSubviews() {
    deleteFramebuffer();
}

// Expects the context to be current already, as after setFramebuffer. Without a framebuffer or
// with an empty picture it returns an empty frame.
shell::FramePixels EAGLView::readPixels() const {
    shell::FramePixels frame;
    if (!mContext || !mHasFramebuffer) {
        return frame;
    }
    // The picture as the window shows it: scaled when the window is not the render size.
    DeviceRect rect = PictureRect();
    frame.width = static_cast<int>(rect.width);
    frame.height = static_cast<int>(rect.height);
    if (frame.Empty()) {
        return {};
    }
    frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL delivers the bottom row first, four bytes per pixel, which fills the width * height * 4
    // buffer exactly.
    glReadPixels(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), frame.width, frame.height, GL_RGBA,
                 GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}
