#pragma once

#include <cstdint>

#include "NPImageReader.h"

/// The magic and the 124-byte header of a DDS file, fields little-endian.
struct NPImageHeaderDDS {
    /// Magic (4 bytes) and header (124 bytes).
    static constexpr uint32_t kSize = 128;

    uint8_t magic[4]; // "DDS "
    uint32_t size;    // 124
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitch;
    uint32_t depth;
    uint32_t mipmapCount;
    // 44 reserved bytes
    uint32_t formatSize;
    uint32_t formatFlags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t caps1;
    uint32_t caps2;
    // 12 more bytes, not read

    static NPImageHeaderDDS Parse(const uint8_t* bytes);
};

/// Uncompressed DDS of 8, 16, 24 or 32 bits per pixel, with mipmaps and cube maps. The channel
/// masks are not applied: pixel bytes are delivered in the order stored. Compressed (four-
/// character-code) and volume textures are refused.
class NPImageReaderDDS : public NPImageReader {
public:
    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;
};
