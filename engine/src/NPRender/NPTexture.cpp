/*
 * Owns one GL texture name together with its GL size and image size. Creation first deletes any
 * old name, then generates and binds a new one, uploads level 0 and sets filters and wrapping, so
 * the texture stays bound to the active unit afterwards. Uncompressed images go into a
 * power-of-two texture, which is why the two sizes are kept apart. Binds and uploaded bytes are
 * added to the NPRender statistics.
 */
#include "NPTexture.h"

#include <GLES2/gl2.h>

#include "NPRender.h"
#include "r3aLog.h"

// The record names NPObjectRef as parent, one level above the class's base NPObjectNEK.
const NPRTTI NPTexture::sRTTI("NPTexture", &NPObjectRef::sRTTI);

NPTexture::NPTexture()
    : mGLTexture(0), mWidth(0), mHeight(0), mFormat(NPPixelFormat::None), mImageWidth(0), mImageHeight(0) {}

NPTexture::NPTexture(uint32_t width, uint32_t height, NPPixelFormat format)
    : mGLTexture(0), mWidth(width), mHeight(height), mFormat(format), mImageWidth(width),
      mImageHeight(height) {
    // A subclass override cannot be reached while this constructor runs, so the call names this
    // class's version outright.
    NPTexture::CreateGLTexture(nullptr, 0);
}

NPTexture::~NPTexture() {
    NPTexture::DeleteGLTexture();
}

void NPTexture::DoBind() {
    glBindTexture(GL_TEXTURE_2D, mGLTexture);
    // Binding name 0 only unbinds, so it is not counted.
    if (mGLTexture != 0) {
        ++NPRender::GetStats().textureBinds;
    }
}

uint32_t NPTexture::NextPowerOfTwo(uint32_t value) {
    if (value == 0) {
        return 0;
    }
    uint32_t result = 1;
    // The upper bound ends the loop for values above 0x80000000, where another shift would give 0
    // and never finish. A value of 300 gives 512.
    while (result < value && result < 0x80000000u) {
        result <<= 1;
    }
    return result;
}

void NPTexture::CreateGLTexture(const void* pixels, uint32_t bytes) {
    // A second call would otherwise leak the first GL texture.
    DeleteGLTexture();
    GLuint name = 0;
    glGenTextures(1, &name);
    mGLTexture = name;
    GLint oldAlignment = 4;
    // Rows of `pixels` have no padding. With an alignment of 4, GL would step 12 bytes for a
    // 3-pixel RGB row that holds 9. The caller's setting is put back at the end.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    if (oldAlignment != 1) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // Saved before mWidth and mHeight are raised below. A caller creating again must first set
    // those two back to the image size.
    mImageWidth = mWidth;
    mImageHeight = mHeight;
    mHasMipmaps = false;
    DoBind();

    if (mFormat.IsCompressed()) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, mFormat.GetAPIInternalFormat(), static_cast<GLsizei>(mWidth),
                               static_cast<GLsizei>(mHeight), 0, static_cast<GLsizei>(bytes), pixels);
        if (pixels != nullptr) {
            NPRender::GetStats().bytesUploaded += bytes;
        }
    } else {
        // Widened first, since 4 bytes x 65536 x 65536 does not fit in 32 bits.
        const uint64_t imageBytes =
            static_cast<uint64_t>(mFormat.GetPixelSize()) * mImageWidth * mImageHeight;
        // GL reads a whole image from the pointer: fewer bytes than that would be read past.
        if (pixels != nullptr && bytes != 0 && bytes < imageBytes) {
            r3aLog("NPTexture: %u bytes given for a %ux%u image; created without pixels", bytes, mImageWidth,
                   mImageHeight);
            pixels = nullptr;
        }
        const GLenum internalFormat = mFormat.GetAPIInternalFormat();
        const GLenum format = mFormat.GetAPIFormat();
        const GLenum type = mFormat.GetAPIType();
        const uint32_t potWidth = NextPowerOfTwo(mWidth);
        const uint32_t potHeight = NextPowerOfTwo(mHeight);
        // A 100x60 image gets a 128x64 texture and fills its first 100x60 texels; the rest stay
        // undefined.
        if (potWidth != mWidth || potHeight != mHeight || mWidth == 0 || mHeight == 0) {
            mWidth = potWidth;
            mHeight = potHeight;
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(mWidth),
                         static_cast<GLsizei>(mHeight), 0, format, type, nullptr);
            if (pixels != nullptr && bytes != 0) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(mImageWidth),
                                static_cast<GLsizei>(mImageHeight), format, type, pixels);
                NPRender::GetStats().bytesUploaded += imageBytes;
            }
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(mWidth),
                         static_cast<GLsizei>(mHeight), 0, format, type, pixels);
            if (pixels != nullptr) {
                NPRender::GetStats().bytesUploaded += imageBytes;
            }
        }
    }
    // GL's default minification filter wants mipmaps, which makes a one-level texture sample as
    // black until a texture property sets its filter; start with a filter that works alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (oldAlignment != 1) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    }
}

void NPTexture::GenerateMipmaps() {
    if (mGLTexture == 0) {
        return;
    }
    DoBind();
    // Works on the bound texture, hence the bind above. The GL_LINEAR minification filter set at
    // creation still reads level 0 alone.
    glGenerateMipmap(GL_TEXTURE_2D);
    mHasMipmaps = true;
}

void NPTexture::DeleteGLTexture() {
    if (mGLTexture != 0) {
        GLuint name = mGLTexture;
        glDeleteTextures(1, &name);
        // Zero makes a second delete, such as the destructor's, do nothing.
        mGLTexture = 0;
    }
}
