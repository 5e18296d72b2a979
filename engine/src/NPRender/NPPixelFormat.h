#pragma once

#include <cstdint>

#include "NPBase.h"

/// The layout of pixels and its OpenGL ES mapping. Wraps one code; codes outside the table map
/// to 0 everywhere.
class NPPixelFormat : public NPBase {
public:
    enum Code : uint32_t {
        None = 0,
        L8 = 1,
        LA88 = 2,
        RGB565 = 3,
        RGBA4444 = 4,
        RGBA5551 = 5,
        RGB888 = 6,
        RGBA8888 = 7,
        A8 = 8,
        S8 = 9,
        D16 = 10,
        DXT1 = 11,
        DXT3 = 12,
        DXT5 = 13,
        PVRTC_RGB2 = 14,
        PVRTC_RGBA2 = 15,
        PVRTC_RGB4 = 16,
        PVRTC_RGBA4 = 17,
    };

    constexpr NPPixelFormat() : mCode(None) {}
    constexpr NPPixelFormat(uint32_t code) : mCode(code) {}

    uint32_t GetCode() const { return mCode; }
    void SetCode(uint32_t code) { mCode = code; }
    bool operator==(const NPPixelFormat& o) const { return mCode == o.mCode; }
    bool operator!=(const NPPixelFormat& o) const { return mCode != o.mCode; }

    /// Codes 11 to 17 (DXT and PVRTC).
    bool IsCompressed() const { return mCode >= DXT1 && mCode <= PVRTC_RGBA4; }
    /// Bytes per pixel; for the compressed codes bits per pixel (0 for DXT and unknown codes).
    uint32_t GetPixelSize() const;

    /// GL internal format (the same value as the format for every code).
    uint32_t GetAPIInternalFormat() const;
    uint32_t GetAPIFormat() const;
    /// GL component type; 0 for the compressed and unknown codes.
    uint32_t GetAPIType() const;

private:
    uint32_t mCode;
};
