/*
 * Wraps a GL texture in a framebuffer with its own depth storage so that it can be drawn into. The
 * constructor builds the framebuffer around the texture the base class has made, and the
 * destructor removes it before the base class is destroyed. Binding changes only the framebuffer,
 * so callers set the viewport themselves.
 */
#include "NPRenderTexture.h"

#include <GLES2/gl2.h>

#include "NPRender.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPRenderTexture, NPCommonTexture)

NPRenderTexture::NPRenderTexture(uint32_t width, uint32_t height, NPPixelFormat format)
    : NPCommonTexture(width, height, format), mFrameBuffer(0), mDepthBuffer(0), mComplete(false) {
    CreateFrameBuffer();
}

NPRenderTexture::~NPRenderTexture() {
    DeleteFrameBuffer();
}

// Deleting first lets this run again without leaking the earlier pair of objects.
void NPRenderTexture::CreateFrameBuffer() {
    DeleteFrameBuffer();
    // Before the renderer has recorded the window's framebuffer, the one bound now is it.
    if (!NPRender::HasWindowFramebuffer()) {
        NPRender::CaptureWindowFramebuffer();
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // OpenGL ES 2.0 needs all attachments to have the same size, so the depth storage must match
    // the texture's.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(mWidth),
                          static_cast<GLsizei>(mHeight));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mGLTexture, 0);
    mFrameBuffer = framebuffer;
    mDepthBuffer = depth;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    mComplete = status == GL_FRAMEBUFFER_COMPLETE;
    // An incomplete framebuffer is logged but kept, so callers have to ask IsComplete.
    if (!mComplete) {
        r3aLog("NPRenderTexture: framebuffer %ux%u incomplete (0x%04x)", mWidth, mHeight, status);
    }
    // This binds the window's framebuffer, not the one bound on entry, so creating a target in the
    // middle of another pass ends drawing into that pass.
    glBindFramebuffer(GL_FRAMEBUFFER, NPRender::GetWindowFramebuffer());
}

void NPRenderTexture::DoBindFrameBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
}

void NPRenderTexture::UnBindFrameBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, NPRender::GetWindowFramebuffer());
}

void NPRenderTexture::DeleteFrameBuffer() {
    // The ids are set back to 0 below, so a second call does nothing.
    if (mFrameBuffer != 0) {
        GLuint framebuffer = mFrameBuffer;
        GLuint depth = mDepthBuffer;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        mFrameBuffer = 0;
        mDepthBuffer = 0;
        mComplete = false;
    }
}
