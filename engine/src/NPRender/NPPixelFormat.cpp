#include "NPPixelFormat.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace {

struct FormatInfo {
    uint32_t glFormat;
    uint32_t glType;
    uint32_t size; // bytes per pixel, or bits per pixel for the compressed codes
};

// Indexed by code.
constexpr FormatInfo kFormats[] = {
    {0, 0, 0},                                    // none
    {GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},          // L8
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},    // LA88
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},         // RGB565
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},      // RGBA4444
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},      // RGBA5551
    {GL_RGB, GL_UNSIGNED_BYTE, 3},                // RGB888
    {GL_RGBA, GL_UNSIGNED_BYTE, 4},               // RGBA8888
    {GL_ALPHA, GL_UNSIGNED_BYTE, 1},              // A8
    {GL_STENCIL_INDEX8, GL_UNSIGNED_BYTE, 1},     // S8
    {GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, 2}, // D16
    {0, 0, 0},                                    // DXT1: named only
    {0, 0, 0},                                    // DXT3
    {0, 0, 0},                                    // DXT5
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 2},   // PVRTC RGB 2 bpp
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 2},  // PVRTC RGBA 2 bpp
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 4},   // PVRTC RGB 4 bpp
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 4},  // PVRTC RGBA 4 bpp
};
constexpr uint32_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

const FormatInfo& Info(uint32_t code) {
    return kFormats[code < kFormatCount ? code : 0];
}

} // namespace

uint32_t NPPixelFormat::GetPixelSize() const {
    return Info(mCode).size;
}

uint32_t NPPixelFormat::GetAPIInternalFormat() const {
    return Info(mCode).glFormat;
}

uint32_t NPPixelFormat::GetAPIFormat() const {
    return Info(mCode).glFormat;
}

uint32_t NPPixelFormat::GetAPIType() const {
    return Info(mCode).glType;
}
