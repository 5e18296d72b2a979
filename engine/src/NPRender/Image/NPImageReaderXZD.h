#pragma once

#include <cstdint>

#include "NPImageReader.h"

/// The 32-byte header of the engine's raw texture container, fields little-endian.
struct NPImageHeaderXZD {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kVersion = 0x00010001;

    uint8_t magic[4];   // "DDS "
    uint32_t version;   // at 4
    uint32_t pixelCode; // at 12: 1 luminance 8, 2 RGBA 5-5-5-1, 3 RGB 8-8-8, 4 RGBA 8-8-8-8
    uint32_t width;     // at 16
    uint32_t height;    // at 20

    /// Takes the fields from the header's bytes (bytes 8 to 11 and 24 to 31 are not used).
    static NPImageHeaderXZD Parse(const uint8_t* bytes);
};

/// ".xzd": raw pixel rows, top row first, behind an NPImageHeaderXZD.
class NPImageReaderXZD : public NPImageReader {
public:
    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;

    /// The pixel format of a pixel code; None for a code outside 1 to 4.
    static NPPixelFormat FormatOfCode(uint32_t pixelCode);
};
