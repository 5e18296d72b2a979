#pragma once

#include <cstdint>

#include "NPImageReader.h"

/// GIF through giflib: the first image only, as RGBA 8-8-8-8 of the logical screen size with
/// alpha 255 (the transparent index is not applied). Pixels the first image does not cover get
/// the screen's background colour.
class NPImageReaderGIF : public NPImageReader {
public:
    /// Bytes read up to the end of the first image, at most; only that part reaches giflib,
    /// so later frames are never decoded or allocated.
    static constexpr uint32_t kMaxEncodedBytes = 64u * 1024u * 1024u;

    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    /// False without reading: the size needs the decoder.
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;
};
