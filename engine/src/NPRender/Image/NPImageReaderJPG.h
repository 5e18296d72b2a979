#pragma once

#include "NPImageReader.h"

/// JPEG through libjpeg-turbo. Grey and colour sources both give RGBA 8-8-8-8 (alpha 255);
/// other component counts, a failed decode and a file that ends before its last row give no
/// image.
class NPImageReaderJPG : public NPImageReader {
public:
    /// Progressive files with more scans than this are refused: each scan costs a pass over
    /// the whole image, so a small hostile file could otherwise take minutes.
    static constexpr int kMaxScans = 500;

    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    /// False without reading: the size needs the decoder.
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;
};
