#pragma once

#include "NPImageReader.h"

/// PNG through libpng, read from the engine stream. 16-bit samples are refused; palettes and
/// transparency chunks are expanded (see Decode).
class NPImageReaderPNG : public NPImageReader {
public:
    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    /// False without reading: the size needs the decoder.
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;

    /// Decodes a PNG stream from the current position; shared with the ".pzd" container.
    /// RGBA gives RGBA 8-8-8-8; grey with alpha gives luminance-alpha; palette and RGB give RGB
    /// 8-8-8, or RGBA 8-8-8-8 with a transparency chunk; grey gives luminance 8, or
    /// luminance-alpha with a transparency chunk. Grey depths below 8 are expanded.
    static std::unique_ptr<NPPixelBuffer> Decode(NPStream* stream, const char* who);
};
