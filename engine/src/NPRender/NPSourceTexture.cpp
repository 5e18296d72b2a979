#include "NPSourceTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "NPAsyncTextureLoadTask.h"
#include "NPConfig.h"
#include "NPImageLoader.h"
#include "NPRender.h"
#include "NPStreamingManager.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPSourceTexture, NPTexture)

namespace {

// The filters average channels byte by byte, which is right only where every channel is a byte.
bool HasByteChannels(NPPixelFormat format) {
    switch (format.GetCode()) {
        case NPPixelFormat::L8:
        case NPPixelFormat::A8:
        case NPPixelFormat::LA88:
        case NPPixelFormat::RGB888:
        case NPPixelFormat::RGBA8888:
            return true;
        default:
            return false;
    }
}

} // namespace

NPSourceTexture* NPSourceTexture::Create(const std::string& path, bool mipmaps, bool releasePixels,
                                         bool async) {
    if (NPImageLoader::sInstance == nullptr || !NPImageLoader::sInstance->ReadImageFileSupport(path)) {
        return nullptr;
    }
    return new NPSourceTexture(path, mipmaps, releasePixels, async);
}

NPTexture* NPSourceTexture::CreateForTable(const std::string& fullPath, bool async) {
    return Create(fullPath, false, true, async);
}

NPSourceTexture::NPSourceTexture(const std::string& path, bool mipmaps, bool releasePixels, bool async)
    : mReleasePixels(releasePixels ? 1 : 0), mPath(path), mMipmaps(mipmaps ? 1 : 0), mLoadTask(nullptr) {
    // Without a pool the texture would never get its pixels; it loads now instead.
    if (async && NPStreamingManager::sInstance != nullptr) {
        mLoadTask = new NPAsyncTextureLoadTask(this);
        NPStreamingManager::sInstance->CreateStreamingTask(mLoadTask);
        return;
    }
    LoadPixelData();
    UploadPixels();
}

NPSourceTexture::~NPSourceTexture() {
    if (mLoadTask != nullptr) {
        // A finished but uncollected task is completed by the pool right now; detached, it
        // frees its result instead of handing it to this half-destroyed texture.
        mLoadTask->DetachTexture();
        if (NPStreamingManager::sInstance != nullptr) {
            NPStreamingManager::sInstance->RemoveStreamingTask(mLoadTask);
        } else {
            // The pool is gone and its workers joined: no one else refers to the task.
            delete mLoadTask;
        }
        mLoadTask = nullptr;
    }
}

void NPSourceTexture::LoadPixelData() {
    if (mPixels) {
        return;
    }
    mPixels = DecodeFile(mPath, NPConfig::mGlobalCoef);
    if (mPixels) {
        mWidth = mPixels->GetWidth(0);
        mHeight = mPixels->GetHeight(0);
        mFormat = mPixels->GetFormat();
    }
}

void NPSourceTexture::AcceptPixels(std::unique_ptr<NPPixelBuffer> pixels) {
    if (!pixels || mPixels) {
        return;
    }
    mPixels = std::move(pixels);
    mWidth = mPixels->GetWidth(0);
    mHeight = mPixels->GetHeight(0);
    mFormat = mPixels->GetFormat();
    UploadPixels();
}

void NPSourceTexture::UploadPixels() {
    if (!mPixels) {
        return;
    }
    const NPPixelFormat format = mPixels->GetFormat();
    if (mPixels->GetLevelCount() == 0 || mPixels->GetLevelData(0) == nullptr ||
        format.GetAPIInternalFormat() == 0) {
        // An image with a size but no pixels, or a format GL has no name for: nothing to show.
        r3aLog("NPSourceTexture: \"%s\" has no pixels GL can take", mPath.c_str());
        mPixels.reset();
        mWidth = mHeight = 0;
        mFormat = NPPixelFormat::None;
        return;
    }
    CreateGLTexture(mPixels->GetLevelData(0), mPixels->GetLevelSize(0));
    if (mMipmaps != 0) {
        CreateMipmap();
    }
    if (mReleasePixels != 0) {
        mPixels.reset();
    }
}

void NPSourceTexture::CreateMipmap() {
    if (!mPixels || mGLTexture == 0) {
        return;
    }
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DoBind();
    const uint32_t levels = mPixels->GetLevelCount();
    if (levels == 1) {
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        for (uint32_t level = 1; level < levels; ++level) {
            const GLsizei width = static_cast<GLsizei>(mPixels->GetWidth(level));
            const GLsizei height = static_cast<GLsizei>(mPixels->GetHeight(level));
            const uint32_t bytes = mPixels->GetLevelSize(level);
            const uint8_t* data = mPixels->GetLevelData(level);
            if (mFormat.IsCompressed()) {
                glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                                       mFormat.GetAPIInternalFormat(), width, height, 0,
                                       static_cast<GLsizei>(bytes), data);
            } else {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                             static_cast<GLint>(mFormat.GetAPIInternalFormat()), width, height, 0,
                             mFormat.GetAPIFormat(), mFormat.GetAPIType(), data);
            }
            NPRender::GetStats().bytesUploaded += bytes;
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
}

bool NPSourceTexture::RecreateGLTexture() {
    if (mLoadTask != nullptr) {
        NPAsyncTextureLoadTask* task = mLoadTask;
        mLoadTask = nullptr;
        // A finished task is completed on the way out, which uploads its pixels here.
        if (NPStreamingManager::sInstance != nullptr) {
            NPStreamingManager::sInstance->RemoveStreamingTask(task);
        } else {
            delete task;
        }
    }
    if (mGLTexture != 0) {
        return false;
    }
    LoadPixelData();
    UploadPixels();
    return mGLTexture != 0;
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::DecodeFile(const std::string& path, uint32_t coef) {
    if (coef != 0) {
        return ZoomByGlobalCoef(path, coef);
    }
    if (NPImageLoader::sInstance == nullptr) {
        return nullptr;
    }
    return NPImageLoader::sInstance->ReadImageFile(path);
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::ZoomByGlobalCoef(const std::string& path) {
    return ZoomByGlobalCoef(path, NPConfig::mGlobalCoef);
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::ZoomByGlobalCoef(const std::string& path, uint32_t coef) {
    if (NPImageLoader::sInstance == nullptr) {
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> full = NPImageLoader::sInstance->ReadImageFile(path);
    if (!full || full->GetLevelCount() == 0) {
        return nullptr;
    }
    // Half size whatever the coefficient; a side of one pixel stays one pixel rather than
    // leaving an image without pixels.
    const uint32_t width = std::max<uint32_t>(1, full->GetWidth(0) >> 1);
    const uint32_t height = std::max<uint32_t>(1, full->GetHeight(0) >> 1);
    auto half = std::make_unique<NPPixelBuffer>(width, height, full->GetFormat(), 1, 1);
    if (coef == 2) {
        LineAVGFilter(*full, *half);
    } else if (coef == 3) {
        PointFilter(*full, *half);
    }
    return half;
}

void NPSourceTexture::LineAVGFilter(const NPPixelBuffer& src, NPPixelBuffer& dst) {
    const NPPixelFormat format = src.GetFormat();
    if (format != dst.GetFormat() || !HasByteChannels(format) || src.GetLevelCount() == 0 ||
        dst.GetLevelCount() == 0) {
        return;
    }
    const uint32_t sw = src.GetWidth(0);
    const uint32_t sh = src.GetHeight(0);
    const uint32_t dw = dst.GetWidth(0);
    const uint32_t dh = dst.GetHeight(0);
    const uint32_t channels = src.GetPixelSize();
    // 16.16 steps that put the last destination pixel on the last source pixel; a single
    // destination column or row samples the first source one.
    const uint64_t stepX = dw > 1 ? ((static_cast<uint64_t>(sw) << 16) - 65536) / (dw - 1) : 0;
    const uint64_t stepY = dh > 1 ? ((static_cast<uint64_t>(sh) << 16) - 65536) / (dh - 1) : 0;
    for (uint32_t r = 0; r < dh; ++r) {
        const uint32_t y0 = static_cast<uint32_t>((r * stepY) >> 16);
        // The last row and column stand in for their missing neighbours.
        const uint32_t y1 = std::min(y0 + 1, sh - 1);
        for (uint32_t k = 0; k < dw; ++k) {
            const uint32_t x0 = static_cast<uint32_t>((k * stepX) >> 16);
            const uint32_t x1 = std::min(x0 + 1, sw - 1);
            const uint8_t* a = src(x0, y0);
            const uint8_t* b = src(x1, y0);
            const uint8_t* c = src(x0, y1);
            const uint8_t* d = src(x1, y1);
            uint8_t* out = dst(k, r);
            if (a == nullptr || b == nullptr || c == nullptr || d == nullptr || out == nullptr) {
                continue;
            }
            for (uint32_t ch = 0; ch < channels; ++ch) {
                out[ch] = static_cast<uint8_t>((4u * a[ch] + 2u * b[ch] + c[ch] + d[ch]) >> 3);
            }
        }
    }
}

void NPSourceTexture::PointFilter(const NPPixelBuffer& src, NPPixelBuffer& dst) {
    const NPPixelFormat format = src.GetFormat();
    if (format != dst.GetFormat() || format.IsCompressed() || src.GetLevelCount() == 0 ||
        dst.GetLevelCount() == 0) {
        return;
    }
    const uint32_t sw = src.GetWidth(0);
    const uint32_t sh = src.GetHeight(0);
    if (sh <= 2) {
        return;
    }
    const uint32_t pixelSize = src.GetPixelSize();
    for (uint32_t r = 0; r < sh / 3; ++r) {
        for (uint32_t k = 0; k < sw / 3; ++k) {
            const uint8_t* in = src(3 * k, 3 * r);
            uint8_t* out = dst(k, r);
            if (in != nullptr && out != nullptr) {
                std::memcpy(out, in, pixelSize);
            }
        }
    }
}
