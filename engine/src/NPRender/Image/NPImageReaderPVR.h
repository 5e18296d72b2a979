#pragma once

#include <cstdint>

#include "NPImageReader.h"

/// The 52-byte header of a PVR (version 2) file: thirteen little-endian 32-bit fields.
struct NPImageHeaderPVR {
    static constexpr uint32_t kSize = 52;
    static constexpr uint32_t kMagic = 0x21525650; // "PVR!"

    uint32_t headerSize;
    uint32_t height;
    uint32_t width;
    uint32_t mipmapCount; // the number of levels; 0 means a full chain
    uint32_t flags;       // the low byte is the pixel type
    uint32_t dataSize;
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t magic;
    uint32_t surfaceCount;

    static NPImageHeaderPVR Parse(const uint8_t* bytes);
};

/// PVR version 2: 16-bit, RGB 8-8-8 and RGBA 8-8-8-8 pixels (rows stored bottom-up) and PVRTC
/// at 2 and 4 bits per pixel, each level after the other. PVRTC is decoded to RGBA 8-8-8-8 in
/// software unless the renderer says its GL samples the format itself.
class NPImageReaderPVR : public NPImageReader {
public:
    bool ReadFileSupport(const std::string& suffix) const override;
    std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const override;
    bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                  uint32_t& faceCount, bool& hasMipmaps) const override;

    /// Whether PVRTC files are decoded to RGBA 8-8-8-8 (the default) or delivered compressed for
    /// a GL with the PVRTC extension. Set once by the renderer at start; read by every decode.
    static void SetDecodePVRTC(bool decode);
    static bool GetDecodePVRTC();

    /// The format of a header's pixel type as stored; None for a type not supported.
    static NPPixelFormat FormatOfHeader(const NPImageHeaderPVR& header);
};
