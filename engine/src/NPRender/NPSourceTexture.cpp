#include "NPSourceTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "NPAsyncTextureLoadTask.h"
#include "NPConfig.h"
#include "NPImageLoader.h"
#include "NPRender.h"
#include "NPStreamingManager.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPSourceTexture, NPTexture)

namespace {

std::atomic<uint32_t> gDecodeFailures{0};
// The bad coefficient reported last, 0 once the configuration is usable again: a bad
// configuration is reported once, not for every texture.
std::atomic<uint32_t> gRefusedCoef{0};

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

// Where the channels of a 16-bit packed pixel lie, highest first; a channel of 0 bits is absent.
struct PackedLayout {
    uint8_t shift[4];
    uint8_t bits[4];
};

// Null for formats that are not packed 16-bit colour.
const PackedLayout* PackedLayoutOf(NPPixelFormat format) {
    static const PackedLayout kRGB565{{11, 5, 0, 0}, {5, 6, 5, 0}};
    static const PackedLayout kRGBA4444{{12, 8, 4, 0}, {4, 4, 4, 4}};
    static const PackedLayout kRGBA5551{{11, 6, 1, 0}, {5, 5, 5, 1}};
    switch (format.GetCode()) {
        case NPPixelFormat::RGB565:
            return &kRGB565;
        case NPPixelFormat::RGBA4444:
            return &kRGBA4444;
        case NPPixelFormat::RGBA5551:
            return &kRGBA5551;
        default:
            return nullptr;
    }
}

// The pixels reach GL as native 16-bit words (GL_UNSIGNED_SHORT_* types).
uint16_t LoadPacked(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// (4a + 2b + c + d) / 8, the filter's weights: a the pixel, b right of it, c below, d below right.
uint32_t Weighted(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (4u * a + 2u * b + c + d) >> 3;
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
    : mReleasePixels(releasePixels ? 1 : 0), mPath(path), mMipmaps(mipmaps ? 1 : 0), mDecodeFailed(0),
      mLoadTask(nullptr) {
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
    mPixels = DecodeFile(mPath, GlobalCoef());
    if (!mPixels) {
        NoteDecodeFailure("could not be decoded");
        return;
    }
    mWidth = mPixels->GetWidth(0);
    mHeight = mPixels->GetHeight(0);
    mFormat = mPixels->GetFormat();
}

void NPSourceTexture::AcceptPixels(std::unique_ptr<NPPixelBuffer> pixels) {
    if (mPixels) {
        return;
    }
    if (!pixels) {
        NoteDecodeFailure("could not be decoded");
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
        NoteDecodeFailure("has no pixels GL can take");
        mPixels.reset();
        mWidth = mHeight = 0;
        mFormat = NPPixelFormat::None;
        return;
    }
    mDecodeFailed = 0;
    CreateGLTexture(mPixels->GetLevelData(0), mPixels->GetLevelSize(0));
    if (mMipmaps != 0) {
        CreateMipmap();
    }
    if (mReleasePixels != 0) {
        mPixels.reset();
    }
}

void NPSourceTexture::NoteDecodeFailure(const char* why) {
    if (mDecodeFailed != 0) {
        return;
    }
    mDecodeFailed = 1;
    const uint32_t count = gDecodeFailures.fetch_add(1) + 1;
    r3aLog("NPSourceTexture: \"%s\" %s; the texture stays empty (%u such textures so far)", mPath.c_str(),
           why, count);
}

uint32_t NPSourceTexture::GetDecodeFailureCount() {
    return gDecodeFailures.load();
}

void NPSourceTexture::CreateMipmap() {
    if (!mPixels || mGLTexture == 0) {
        return;
    }
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    DoBind();
    mHasMipmaps = true;
    const uint32_t levels = mPixels->GetLevelCount();
    if (mFormat.IsCompressed()) {
        // Compressed textures keep the file's own sizes: level 0 was not raised.
        if (levels == 1) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        for (uint32_t level = 1; level < levels; ++level) {
            const uint32_t bytes = mPixels->GetLevelSize(level);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), mFormat.GetAPIInternalFormat(),
                                   static_cast<GLsizei>(mPixels->GetWidth(level)),
                                   static_cast<GLsizei>(mPixels->GetHeight(level)), 0,
                                   static_cast<GLsizei>(bytes), mPixels->GetLevelData(level));
            NPRender::GetStats().bytesUploaded += bytes;
        }
    } else {
        // Level 0 may have been raised to powers of two. Every further level has to halve the one
        // before down to 1 x 1, or GL sees an incomplete texture and samples it as black: GL makes
        // that chain from level 0, then the file's own levels replace their image part, from
        // texel (0, 0) as level 0 holds its image.
        glGenerateMipmap(GL_TEXTURE_2D);
        for (uint32_t level = 1; level < levels; ++level) {
            const uint32_t width = mPixels->GetWidth(level);
            const uint32_t height = mPixels->GetHeight(level);
            // A buffer level is max(1, w >> level) of a level 0 no larger than GL's, so it fits;
            // anything else would write outside the GL level.
            if (width > std::max<uint32_t>(1, mWidth >> level) ||
                height > std::max<uint32_t>(1, mHeight >> level)) {
                break;
            }
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                            static_cast<GLsizei>(height), mFormat.GetAPIFormat(), mFormat.GetAPIType(),
                            mPixels->GetLevelData(level));
            NPRender::GetStats().bytesUploaded += mPixels->GetLevelSize(level);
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

uint32_t NPSourceTexture::GlobalCoef() {
    const uint32_t coef = UsableCoef(NPConfig::mGlobalCoef);
    // The configuration is usable again: its next bad value is news.
    if (coef == NPConfig::mGlobalCoef && gRefusedCoef.load(std::memory_order_relaxed) != 0) {
        gRefusedCoef.store(0);
    }
    return coef;
}

uint32_t NPSourceTexture::UsableCoef(uint32_t coef) {
    if (coef == 0 || coef == 2 || coef == 3) {
        return coef;
    }
    if (gRefusedCoef.exchange(coef) != coef) {
        r3aLog("NPSourceTexture: texture coefficient %u is not 0, 2 or 3; textures load at full size", coef);
    }
    return 0;
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::DecodeFile(const std::string& path, uint32_t coef) {
    return ZoomByGlobalCoef(path, coef);
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::ZoomByGlobalCoef(const std::string& path) {
    return ZoomByGlobalCoef(path, GlobalCoef());
}

std::unique_ptr<NPPixelBuffer> NPSourceTexture::ZoomByGlobalCoef(const std::string& path, uint32_t coef) {
    if (NPImageLoader::sInstance == nullptr) {
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> full = NPImageLoader::sInstance->ReadImageFile(path);
    coef = UsableCoef(coef);
    if (!full || coef == 0) {
        return full;
    }
    if (full->GetLevelCount() == 0) {
        return nullptr;
    }
    // Half size whatever the coefficient; a side of one pixel stays one pixel rather than
    // leaving an image without pixels.
    const uint32_t width = std::max<uint32_t>(1, full->GetWidth(0) >> 1);
    const uint32_t height = std::max<uint32_t>(1, full->GetHeight(0) >> 1);
    auto half = std::make_unique<NPPixelBuffer>(width, height, full->GetFormat(), 1, 1);
    if (half->GetData() == nullptr) {
        r3aLog("NPSourceTexture: no memory for the %u x %u reduction of %s", width, height, path.c_str());
        return nullptr;
    }
    if (coef == 2) {
        LineAVGFilter(*full, *half);
    } else {
        PointFilter(*full, *half);
    }
    return half;
}

void NPSourceTexture::LineAVGFilter(const NPPixelBuffer& src, NPPixelBuffer& dst) {
    const NPPixelFormat format = src.GetFormat();
    const PackedLayout* packed = PackedLayoutOf(format);
    if (format != dst.GetFormat() || (!HasByteChannels(format) && packed == nullptr) ||
        src.GetLevelCount() == 0 || dst.GetLevelCount() == 0) {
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
            if (packed == nullptr) {
                for (uint32_t ch = 0; ch < channels; ++ch) {
                    out[ch] = static_cast<uint8_t>(Weighted(a[ch], b[ch], c[ch], d[ch]));
                }
                continue;
            }
            // Packed channels are averaged each at its own width: bytes would mix neighbours.
            const uint16_t pa = LoadPacked(a);
            const uint16_t pb = LoadPacked(b);
            const uint16_t pc = LoadPacked(c);
            const uint16_t pd = LoadPacked(d);
            uint16_t result = 0;
            for (uint32_t ch = 0; ch < 4 && packed->bits[ch] != 0; ++ch) {
                const uint32_t shift = packed->shift[ch];
                const uint32_t mask = (1u << packed->bits[ch]) - 1u;
                const uint32_t value = Weighted((pa >> shift) & mask, (pb >> shift) & mask,
                                                (pc >> shift) & mask, (pd >> shift) & mask);
                result = static_cast<uint16_t>(result | (value << shift));
            }
            std::memcpy(out, &result, sizeof(result));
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
