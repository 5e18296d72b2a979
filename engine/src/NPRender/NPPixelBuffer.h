#pragma once

#include <cstdint>
#include <memory>

#include "NPObjectRef.h"
#include "NPPixelFormat.h"

class NPColorPalette;

/// A decoded image in memory: one or more faces, each a chain of mipmap levels, rows top row
/// first and back to back. Level i is max(1, width >> i) x max(1, height >> i).
class NPPixelBuffer : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    /// The per-level arrays hold this many levels at most (dimensions below 65,536 pixels).
    static constexpr uint32_t kMaxLevels = 16;
    /// Larger dimensions give an empty buffer.
    static constexpr uint32_t kMaxDimension = 65535;

    /// levelCount 0 means a full chain (ComputeMipmapLevels); more than kMaxLevels is cut to
    /// kMaxLevels. The data starts zero-filled. A width or height of 0, a dimension above
    /// kMaxDimension, a face count of 0 or more than 6, a face too large for 32-bit offsets, or
    /// memory that runs out gives a buffer without levels or data.
    NPPixelBuffer(uint32_t width, uint32_t height, NPPixelFormat format, uint32_t levelCount = 1,
                  uint32_t faceCount = 1);
    ~NPPixelBuffer() override;
    NPPixelBuffer(const NPPixelBuffer&) = delete;
    NPPixelBuffer& operator=(const NPPixelBuffer&) = delete;

    /// 0 when either is 0, else floor(log2(max(width, height))) + 1.
    static uint32_t ComputeMipmapLevels(uint32_t width, uint32_t height);

    /// Address of a pixel; null for compressed formats and for a position, level or face outside
    /// the buffer.
    uint8_t* operator()(uint32_t x, uint32_t y, uint32_t level = 0, uint32_t face = 0);
    const uint8_t* operator()(uint32_t x, uint32_t y, uint32_t level = 0, uint32_t face = 0) const;

    /// Allocates zeroed data (faceCount x faceSize bytes) and the per-level arrays, after
    /// releasing what was held. The level sizes and offsets are left at 0 for the caller. When
    /// memory runs out the buffer is left without levels or data.
    void Allocate(uint32_t levelCount, uint32_t faceCount, uint32_t faceSize);
    void Free();

    NPPixelFormat GetFormat() const { return mFormat; }
    /// Bytes per pixel, or bits per pixel for the compressed codes.
    uint32_t GetPixelSize() const { return mPixelSize; }
    uint32_t GetLevelCount() const { return mLevelCount; }
    uint32_t GetFaceCount() const { return mFaceCount; }
    /// Level sizes; 0 for a level outside the buffer.
    uint32_t GetWidth(uint32_t level = 0) const { return level < mLevelCount ? mLevelWidths[level] : 0; }
    uint32_t GetHeight(uint32_t level = 0) const { return level < mLevelCount ? mLevelHeights[level] : 0; }
    /// Byte offset of a level inside one face; GetLevelOffset(levelCount) is the face size.
    uint32_t GetLevelOffset(uint32_t level) const {
        return level <= mLevelCount && mLevelOffsets ? mLevelOffsets[level] : 0;
    }
    /// Bytes of one level of one face.
    uint32_t GetLevelSize(uint32_t level) const {
        return level < mLevelCount ? mLevelOffsets[level + 1] - mLevelOffsets[level] : 0;
    }
    uint32_t GetFaceSize() const { return mFaceSize; }
    /// All faces, one after the other (GetDataSize bytes); null when empty.
    uint8_t* GetData() { return mData.get(); }
    const uint8_t* GetData() const { return mData.get(); }
    uint64_t GetDataSize() const { return static_cast<uint64_t>(mFaceSize) * mFaceCount; }
    /// Start of a level of a face; null outside the buffer.
    uint8_t* GetLevelData(uint32_t level, uint32_t face = 0);
    const uint8_t* GetLevelData(uint32_t level, uint32_t face = 0) const;

    /// The colour table of a palettised image while it is decoded; owned.
    NPColorPalette* GetPalette() const { return mPalette.get(); }
    /// Takes ownership; the previous table is deleted.
    void SetPalette(NPColorPalette* palette);

private:
    NPPixelFormat mFormat;
    uint32_t mPixelSize;
    uint32_t mLevelCount;
    uint32_t mFaceCount;
    uint32_t mFaceSize;
    std::unique_ptr<uint8_t[]> mData;
    std::unique_ptr<uint32_t[]> mLevelWidths;
    std::unique_ptr<uint32_t[]> mLevelHeights;
    std::unique_ptr<uint32_t[]> mLevelOffsets; // levelCount + 1 entries
    std::unique_ptr<NPColorPalette> mPalette;
};
