#pragma once

#include <cstdint>

#include "NPImageReader.h"

/// The file header and the information header of a BMP file, fields little-endian.
struct NPImageHeaderBMP {
    /// File header (14 bytes) and the information header's first 40 bytes.
    static constexpr uint32_t kSize = 54;

    uint8_t magic[2]; // "BM"
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t dataOffset;
    uint32_t headerSize; // of the information header, 40 or a later, longer form
    int32_t width;
    int32_t height; // positive: rows stored bottom-up; negative: top-down
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xResolution;
    int32_t yResolution;
    uint32_t colorsUsed;
    uint32_t colorsImportant;

    static NPImageHeaderBMP Parse(const uint8_t* bytes);
};

/// Uncompressed BMP of 4, 8, 24 or 32 bits. Indexed and 24-bit images give RGB 8-8-8, 32-bit
/// ones RGBA 8-8-8-8 with alpha 255; rows are delivered top row first.
class NPImageReaderBMP : public NPImageReader {
public:
    static constexpr uint32_t kMaxColors = 256;

    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;
};
