#include "NPPixelBuffer.h"

#include <algorithm>
#include <new>

#include "NPColorPalette.h"
#include "r3aFile.h"

NP_IMPLEMENT_RTTI(NPPixelBuffer, NPObjectRef)

namespace {

constexpr uint32_t kMaxFaces = 6; // a cube map
constexpr uint64_t kMaxFaceSize = 0xFFFFFFFFull;

uint64_t LevelBytes(const NPPixelFormat& format, uint32_t pixelSize, uint32_t w, uint32_t h) {
    if (!format.IsCompressed()) {
        return static_cast<uint64_t>(pixelSize) * w * h;
    }
    // PVRTC blocks cover 8 x 8 pixels at 4 bits per pixel and 16 x 8 at 2 bits per pixel, so
    // smaller levels still take one whole block area.
    switch (format.GetCode()) {
        case NPPixelFormat::PVRTC_RGB4:
        case NPPixelFormat::PVRTC_RGBA4:
            w = std::max<uint32_t>(w, 8);
            h = std::max<uint32_t>(h, 8);
            break;
        case NPPixelFormat::PVRTC_RGB2:
        case NPPixelFormat::PVRTC_RGBA2:
            w = std::max<uint32_t>(w, 16);
            h = std::max<uint32_t>(h, 8);
            break;
        default:
            break;
    }
    return static_cast<uint64_t>(pixelSize) * w * h / 8;
}

} // namespace

NPPixelBuffer::NPPixelBuffer(uint32_t width, uint32_t height, NPPixelFormat format, uint32_t levelCount,
                             uint32_t faceCount)
    : mFormat(format), mPixelSize(format.GetPixelSize()), mLevelCount(0), mFaceCount(faceCount),
      mFaceSize(0) {
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension || faceCount == 0 ||
        faceCount > kMaxFaces) {
        return;
    }
    if (levelCount == 0) {
        levelCount = ComputeMipmapLevels(width, height);
    }
    levelCount = std::min(levelCount, kMaxLevels);

    uint32_t widths[kMaxLevels];
    uint32_t heights[kMaxLevels];
    uint64_t offsets[kMaxLevels + 1];
    offsets[0] = 0;
    for (uint32_t i = 0; i < levelCount; ++i) {
        widths[i] = std::max<uint32_t>(1, width >> i);
        heights[i] = std::max<uint32_t>(1, height >> i);
        offsets[i + 1] = offsets[i] + LevelBytes(mFormat, mPixelSize, widths[i], heights[i]);
    }
    // Offsets are 32-bit: a face that does not fit them is refused rather than wrapped.
    if (offsets[levelCount] > kMaxFaceSize) {
        return;
    }
    Allocate(levelCount, faceCount, static_cast<uint32_t>(offsets[levelCount]));
    if (mLevelCount == 0) {
        return; // no memory: the buffer stays empty and its reader refuses the image
    }
    for (uint32_t i = 0; i < levelCount; ++i) {
        mLevelWidths[i] = widths[i];
        mLevelHeights[i] = heights[i];
        mLevelOffsets[i] = static_cast<uint32_t>(offsets[i]);
    }
    mLevelOffsets[levelCount] = static_cast<uint32_t>(offsets[levelCount]);
}

NPPixelBuffer::~NPPixelBuffer() {
    Free();
}

uint32_t NPPixelBuffer::ComputeMipmapLevels(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        return 0;
    }
    uint32_t largest = std::max(width, height);
    uint32_t levels = 0;
    while (largest != 0) {
        ++levels;
        largest >>= 1;
    }
    return levels;
}

uint8_t* NPPixelBuffer::operator()(uint32_t x, uint32_t y, uint32_t level, uint32_t face) {
    if (mFormat.IsCompressed() || level >= mLevelCount || face >= mFaceCount || x >= mLevelWidths[level] ||
        y >= mLevelHeights[level] || !mData) {
        return nullptr;
    }
    const uint64_t offset =
        static_cast<uint64_t>(face) * mFaceSize + mLevelOffsets[level] +
        static_cast<uint64_t>(mPixelSize) * (x + static_cast<uint64_t>(y) * mLevelWidths[level]);
    return mData.get() + offset;
}

const uint8_t* NPPixelBuffer::operator()(uint32_t x, uint32_t y, uint32_t level, uint32_t face) const {
    return const_cast<NPPixelBuffer&>(*this)(x, y, level, face);
}

uint8_t* NPPixelBuffer::GetLevelData(uint32_t level, uint32_t face) {
    if (level >= mLevelCount || face >= mFaceCount || !mData) {
        return nullptr;
    }
    return mData.get() + static_cast<uint64_t>(face) * mFaceSize + mLevelOffsets[level];
}

const uint8_t* NPPixelBuffer::GetLevelData(uint32_t level, uint32_t face) const {
    return const_cast<NPPixelBuffer&>(*this).GetLevelData(level, face);
}

void NPPixelBuffer::Allocate(uint32_t levelCount, uint32_t faceCount, uint32_t faceSize) {
    Free();
    levelCount = std::min(levelCount, kMaxLevels);
    const uint64_t total = static_cast<uint64_t>(faceCount) * faceSize;
    // Sizes come from image files: a large one may find no memory, and the buffer then stays
    // empty (no levels, no data) instead of throwing from a streaming worker.
    if (total > 0) {
        mData.reset(new (std::nothrow) uint8_t[total]());
    }
    mLevelWidths.reset(new (std::nothrow) uint32_t[levelCount + 1]());
    mLevelHeights.reset(new (std::nothrow) uint32_t[levelCount + 1]());
    mLevelOffsets.reset(new (std::nothrow) uint32_t[levelCount + 1]());
    if ((total > 0 && !mData) || !mLevelWidths || !mLevelHeights || !mLevelOffsets) {
        // No fault of the image's: work made ahead that fails on it keeps nothing for its use.
        r3a::OpenedFiles::NoteFault();
        Free();
        return;
    }
    mLevelCount = levelCount;
    mFaceCount = faceCount;
    mFaceSize = faceSize;
}

void NPPixelBuffer::Free() {
    mData.reset();
    mLevelWidths.reset();
    mLevelHeights.reset();
    mLevelOffsets.reset();
    mLevelCount = 0;
    mFaceSize = 0;
}

void NPPixelBuffer::SetPalette(NPColorPalette* palette) {
    if (mPalette.get() != palette) {
        mPalette.reset(palette);
    }
}
