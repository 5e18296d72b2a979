/*
 * Creates textures and fills their level 0 from memory through OpenGL ES. CreateFromBuffer makes
 * the GL texture first and then sends the pixels through Upload, which needs an existing GL
 * texture and does nothing without one.
 */
#include "NPCommonTexture.h"

#include <GLES2/gl2.h>

#include "NPPixelBuffer.h"
#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPCommonTexture, NPTexture)

NPCommonTexture::NPCommonTexture(uint32_t width, uint32_t height, NPPixelFormat format)
    : NPTexture(width, height, format) {}

NPCommonTexture::~NPCommonTexture() = default;

NPCommonTexture* NPCommonTexture::CreateFromBuffer(const NPPixelBuffer& buffer) {
    const NPPixelFormat format = buffer.GetFormat();
    if (buffer.GetLevelCount() == 0 || buffer.GetData() == nullptr || format.IsCompressed() ||
        format.GetAPIFormat() == 0) {
        return nullptr;
    }
    const uint32_t width = buffer.GetWidth(0);
    const uint32_t height = buffer.GetHeight(0);
    NPCommonTexture* texture = new NPCommonTexture(width, height, format);
    texture->Upload(NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)),
                    buffer.GetLevelData(0));
    return texture;
}

void NPCommonTexture::Upload(const NPRect& rect, const void* pixels) {
    if (mFormat.IsCompressed() || pixels == nullptr || mGLTexture == 0) {
        return;
    }
    // A rectangle outside the GL texture is a GL error that uploads nothing; refuse it here.
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        static_cast<uint32_t>(rect.right) > mWidth || static_cast<uint32_t>(rect.bottom) > mHeight) {
        return;
    }
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    // Rows are tightly packed, so GL must not expect padding: three 3-byte pixels take 9 bytes,
    // but with an alignment of 4 GL would step 12 bytes to the next row. The old value is put back
    // below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DoBind();
    const GLsizei w = rect.right - rect.left;
    const GLsizei h = rect.bottom - rect.top;
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, w, h, mFormat.GetAPIFormat(), mFormat.GetAPIType(),
                    pixels);
    // The cast comes first so that the whole product is computed in 64 bits.
    NPRender::GetStats().bytesUploaded += static_cast<uint64_t>(mFormat.GetPixelSize()) * w * h;
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
}

bool NPCommonTexture::RecreateGLTexture() {
    if (mGLTexture != 0) {
        return false;
    }
    // The GL size was raised to powers of two; the image size is what was asked for.
    mWidth = mImageWidth;
    mHeight = mImageHeight;
    // No pixels are passed, so the earlier contents are not restored; the owner has to Upload them
    // again.
    CreateGLTexture(nullptr, 0);
    return true;
}
