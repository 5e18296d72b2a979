#pragma once

#include <cstdint>

#include "NPCommonTexture.h"

/// A texture with a framebuffer and a 16-bit depth renderbuffer of its GL size: a render target.
/// Drawing lands in the lower-left image-size corner of the GL texture.
class NPRenderTexture : public NPCommonTexture {
public:
    NP_DECLARE_RTTI

    /// An NPCommonTexture, then CreateFrameBuffer.
    NPRenderTexture(uint32_t width, uint32_t height, NPPixelFormat format);
    /// DeleteFrameBuffer, then the texture.
    ~NPRenderTexture() override;

    /// Makes the framebuffer and depth renderbuffer and attaches them, then binds the window's
    /// framebuffer back (NPRender::GetWindowFramebuffer).
    void CreateFrameBuffer();
    /// Drawing goes into the texture from now on.
    void DoBindFrameBuffer();
    /// Drawing goes to the window's framebuffer again.
    void UnBindFrameBuffer();
    void DeleteFrameBuffer();

    uint32_t GetFrameBuffer() const { return mFrameBuffer; }
    uint32_t GetDepthBuffer() const { return mDepthBuffer; }
    /// True when GL reported the framebuffer complete when it was made.
    bool IsComplete() const { return mComplete; }

private:
    uint32_t mFrameBuffer;
    uint32_t mDepthBuffer;
    bool mComplete;
};
