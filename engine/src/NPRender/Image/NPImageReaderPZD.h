#pragma once

#include "NPImageReader.h"

/// ".pzd": the engine's PNG container, a PNG stream behind 32 header bytes that are skipped
/// unread.
class NPImageReaderPZD : public NPImageReader {
public:
    static constexpr uint32_t kHeaderSize = 32;

    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    /// False without reading: the size needs the decoder.
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;
};
