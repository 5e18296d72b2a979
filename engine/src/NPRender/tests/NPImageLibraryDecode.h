#pragma once

// PNG and JPEG decoded by their libraries alone, from bytes in memory, in the layout the engine's
// readers give: the yardstick for their output (tests) and for their speed (benchmarks).

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <jpeglib.h>
#include <png.h>

namespace imagetest {

struct FreeBytes {
    void operator()(uint8_t* bytes) const { free(bytes); }
};

struct LibraryImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::unique_ptr<uint8_t, FreeBytes> pixels; // rows top first, back to back; not zero-filled
    size_t size = 0;                            // 0 when the library refused the file
};

// PNG channels as the engine's reader lays them out: 1 grey, 2 grey-alpha, 3 RGB, 4 RGBA.
inline png_uint_32 LibraryPngFormat(uint32_t channels) {
    switch (channels) {
        case 1:
            return PNG_FORMAT_GRAY;
        case 2:
            return PNG_FORMAT_GA;
        case 3:
            return PNG_FORMAT_RGB;
        default:
            return PNG_FORMAT_RGBA;
    }
}

// libpng's simplified API.
inline LibraryImage LibraryPng(const std::string& bytes, uint32_t channels) {
    LibraryImage out;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return out;
    }
    image.format = LibraryPngFormat(channels);
    const size_t size = PNG_IMAGE_SIZE(image);
    out.pixels.reset(static_cast<uint8_t*>(malloc(size)));
    if (out.pixels == nullptr || !png_image_finish_read(&image, nullptr, out.pixels.get(), 0, nullptr)) {
        png_image_free(&image);
        out.pixels.reset();
        return out;
    }
    out.width = image.width;
    out.height = image.height;
    out.channels = channels;
    out.size = size;
    return out;
}

struct LibraryJpegState {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jmp_buf jump;
    uint8_t* pixels;
    JSAMPROW* rows;
};

inline void LibraryJpegExit(j_common_ptr info) {
    longjmp(static_cast<LibraryJpegState*>(info->client_data)->jump, 1);
}

inline void LibraryJpegQuiet(j_common_ptr, int) {}

// The decode proper, in a frame of its own that holds no local across the decoder's longjmp.
inline bool LibraryJpegRun(LibraryJpegState* state, const std::string& bytes) {
    if (setjmp(state->jump)) {
        return false;
    }
    jpeg_decompress_struct* info = &state->info;
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    const size_t stride = static_cast<size_t>(info->output_width) * 4;
    state->pixels = static_cast<uint8_t*>(malloc(stride * info->output_height));
    state->rows = static_cast<JSAMPROW*>(malloc(sizeof(JSAMPROW) * info->output_height));
    if (state->pixels == nullptr || state->rows == nullptr) {
        return false;
    }
    for (JDIMENSION y = 0; y < info->output_height; ++y) {
        state->rows[y] = state->pixels + stride * y;
    }
    while (info->output_scanline < info->output_height) {
        jpeg_read_scanlines(info, state->rows + info->output_scanline,
                            info->output_height - info->output_scanline);
    }
    jpeg_finish_decompress(info);
    return true;
}

// libjpeg-turbo's classic API from memory: RGBA with alpha 255, every row asked for in one call.
inline LibraryImage LibraryJpeg(const std::string& bytes) {
    LibraryImage out;
    std::unique_ptr<LibraryJpegState> state(new LibraryJpegState());
    state->info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = &LibraryJpegExit;
    state->errors.emit_message = &LibraryJpegQuiet;
    jpeg_create_decompress(&state->info);
    state->info.client_data = state.get();
    const bool ok = LibraryJpegRun(state.get(), bytes);
    free(state->rows);
    if (ok) {
        out.width = state->info.output_width;
        out.height = state->info.output_height;
        out.channels = 4;
        out.size = static_cast<size_t>(out.width) * out.height * 4;
        out.pixels.reset(state->pixels);
    } else {
        free(state->pixels);
    }
    jpeg_destroy_decompress(&state->info);
    return out;
}

} // namespace imagetest
