#pragma once

#include <cstdint>

#include "NPRect.h"
#include "NPTexture.h"

class NPPixelBuffer;

/// A texture whose pixels the program writes itself (glyph pages, downloaded pictures).
class NPCommonTexture : public NPTexture {
public:
    NP_DECLARE_RTTI

    /// A GL texture of that image size (raised to powers of two), contents undefined.
    NPCommonTexture(uint32_t width, uint32_t height, NPPixelFormat format);
    ~NPCommonTexture() override;

    /// A texture of the buffer's level 0 size and format holding its level 0 pixels (face 0);
    /// null for an empty or compressed buffer.
    static NPCommonTexture* CreateFromBuffer(const NPPixelBuffer& buffer);

    /// Replaces level 0 pixels inside rect (left, top inclusive; right, bottom exclusive) from
    /// tightly packed rows of the rectangle's width in the texture's format. Compressed textures
    /// and rectangles outside the GL size are left unchanged.
    void Upload(const NPRect& rect, const void* pixels);
    /// Creates an empty GL texture when there is none; true when it did.
    bool RecreateGLTexture() override;
};
