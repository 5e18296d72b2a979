#pragma once

#include <cstdint>

#include "NPObjectNEK.h"
#include "NPPixelFormat.h"

/// An OpenGL texture. Uncompressed textures get a GL size of the next powers of two with the
/// image stored from texel (0, 0); texture coordinates are computed against the GL size. The id
/// (NPObjectNEK) is its slot in the texture table, when it has one.
class NPTexture : public NPObjectNEK {
public:
    NP_DECLARE_RTTI

    /// Format None, no GL texture; for subclasses that learn their size later.
    NPTexture();
    /// Stores the size and format and creates the GL texture at once, without pixels.
    NPTexture(uint32_t width, uint32_t height, NPPixelFormat format);
    /// Deletes the GL texture.
    ~NPTexture() override;
    NPTexture(const NPTexture&) = delete;
    NPTexture& operator=(const NPTexture&) = delete;

    /// Binds the GL texture to the 2D target of the active texture unit.
    virtual void DoBind();
    /// Creates level 0 of a new GL texture from the stored width, height and format. The image
    /// size becomes width x height; an uncompressed texture whose sides are not powers of two is
    /// raised to them and `pixels` (image-sized, tightly packed, top row first) go to texel
    /// (0, 0). `pixels` may be null; `bytes` is the byte count of `pixels`.
    virtual void CreateGLTexture(const void* pixels, uint32_t bytes);
    virtual void DeleteGLTexture();
    /// Makes the GL texture again after a context loss; true when it created one, false when
    /// one existed.
    virtual bool RecreateGLTexture() = 0;

    uint32_t GetGLTexture() const { return mGLTexture; }
    /// GL size (powers of two for uncompressed formats).
    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }
    /// The size of the image inside the GL texture.
    uint32_t GetImageWidth() const { return mImageWidth; }
    uint32_t GetImageHeight() const { return mImageHeight; }
    NPPixelFormat GetFormat() const { return mFormat; }
    /// True once levels below level 0 were made for the GL texture.
    bool HasMipmaps() const { return mHasMipmaps; }
    /// Makes the levels below level 0 from it (GL's own filter); binds the texture.
    void GenerateMipmaps();

    /// The smallest power of two >= value; 0 stays 0.
    static uint32_t NextPowerOfTwo(uint32_t value);

protected:
    uint32_t mGLTexture;
    uint32_t mWidth;
    uint32_t mHeight;
    NPPixelFormat mFormat;
    uint32_t mImageWidth;
    uint32_t mImageHeight;
    bool mHasMipmaps = false;
};
