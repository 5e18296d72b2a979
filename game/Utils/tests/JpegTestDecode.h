#pragma once

// Decodes JPEG bytes with the JPEG library itself, for tests that check what the encoder wrote.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

struct Decoded {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0;
    std::vector<uint8_t> rgb; // rows top to bottom

    // Channel c (0 red, 1 green, 2 blue) at (x, y), top-left origin.
    int At(uint32_t x, uint32_t y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

struct DecodeError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

inline void DecodeErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<DecodeError*>(info->err)->jump, 1);
}

inline void DecodeInto(jpeg_decompress_struct& info, Decoded& out) {
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.components = info.num_components;
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.ok = true;
}

inline Decoded Decode(const uint8_t* bytes, size_t length) {
    Decoded out;
    if (bytes == nullptr || length == 0) {
        return out;
    }
    jpeg_decompress_struct info{};
    DecodeError error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = DecodeErrorExit;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return Decoded{};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    DecodeInto(info, out);
    jpeg_destroy_decompress(&info);
    return out;
}

// Where the first marker `code` (FF code) starts in bytes, or npos.
inline size_t FindMarker(const uint8_t* bytes, size_t length, uint8_t code) {
    for (size_t i = 0; i + 1 < length; ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == code) {
            return i;
        }
    }
    return static_cast<size_t>(-1);
}

} // namespace jpegtest
