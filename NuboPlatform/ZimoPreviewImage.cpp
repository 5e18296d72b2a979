/*
 * Shrinks a JPEG until its new encoding fits a byte limit. ZimoScaledPreview decodes the picture
 * into a malloc'd RGB buffer, compresses that again and repeats at a smaller scale while the
 * result is too big. Both helpers turn libjpeg's jumps into a plain false, and what they hand out
 * on success is C memory that ZimoScaledPreview frees.
 */
#include "ZimoPreviewImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// Tested on the source's sides, before scaling. At half size the RGB buffer is thus at most 4096 *
// 4096 * 3 = 50331648 bytes.
constexpr unsigned kZimoPreviewMaxSide = 8192;
// The same for each try; only the pixel size shrinks between them.
constexpr int kZimoPreviewQuality = 80;

// libjpeg reports a fault by jumping back here; nothing with a destructor lives across the jump.
struct ZimoJpegError {
    // Must stay the first member: ZimoJpegFail gets a pointer to it and casts that to the whole
    // struct.
    jpeg_error_mgr base;
    jmp_buf back;
};

// libjpeg does not expect error_exit to return, and its default handler ends the process.
void ZimoJpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ZimoJpegError*>(info->err)->back, 1);
}

// Warnings are dropped, so a slightly damaged picture still decodes.
void ZimoJpegQuiet(j_common_ptr, int) {}

// The picture decoded at 1/denominator of its size as RGB rows; false for a fault.
bool ZimoDecodeScaled(const std::string& jpeg, unsigned denominator, unsigned char** rgb, unsigned* width,
                      unsigned* height) {
    jpeg_decompress_struct info;
    ZimoJpegError error;
    // jpeg_std_error fills in the default handlers, so the two replacements have to follow it.
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = ZimoJpegFail;
    error.base.emit_message = ZimoJpegQuiet;
    *rgb = nullptr;
    // Gives 0 at first and 1 after a fault. The pixel buffer is reached through the caller's
    // pointer, not a changed local, whose value would be indeterminate after the jump.
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        std::free(*rgb);
        *rgb = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    // The header alone gives the sides, so an oversized picture is turned away before any pixel
    // memory is taken.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > kZimoPreviewMaxSide ||
        info.image_height > kZimoPreviewMaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set between reading the header, which chooses defaults, and starting, which fixes the output
    // size. Sides round up: 4001 at a half gives 2001.
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_start_decompress(&info);
    *width = info.output_width;
    *height = info.output_height;
    const size_t row = static_cast<size_t>(*width) * 3;
    *rgb = static_cast<unsigned char*>(std::malloc(row * *height));
    if (*rgb == nullptr || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        std::free(*rgb);
        *rgb = nullptr;
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // Worked out anew each time, as jpeg_read_scanlines moves output_scanline on.
        unsigned char* line = *rgb + row * info.output_scanline;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The JPEG of RGB rows in a buffer of libjpeg's (freed by the caller); false for a fault.
bool ZimoEncode(const unsigned char* rgb, unsigned width, unsigned height, unsigned char** out,
                unsigned long* size) {
    jpeg_compress_struct info;
    ZimoJpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = ZimoJpegFail;
    error.base.emit_message = ZimoJpegQuiet;
    *out = nullptr;
    *size = 0;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the output itself; out and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, out, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set already, and resets the quality, so jpeg_set_quality comes after
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kZimoPreviewQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned char* line = rgb + static_cast<size_t>(width) * 3 * info.next_scanline;
        JSAMPROW row = const_cast<unsigned char*>(line);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::optional<std::string> ZimoScaledPreview(const std::string& jpeg, size_t limit) {
    if (jpeg.size() < 3 || jpeg.compare(0, 3, "\xFF\xD8\xFF") != 0) {
        return std::nullopt;
    }
    // Each try starts from the source again: 4000 x 3000 becomes 2000 x 1500, then 1000 x 750,
    // then 500 x 375.
    for (unsigned denominator : {2u, 4u, 8u}) {
        unsigned char* rgb = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        if (!ZimoDecodeScaled(jpeg, denominator, &rgb, &width, &height)) {
            return std::nullopt;
        }
        unsigned char* out = nullptr;
        unsigned long size = 0;
        const bool encoded = ZimoEncode(rgb, width, height, &out, &size);
        // Freed before the next try, so two decoded pictures are never held together.
        std::free(rgb);
        std::optional<std::string> preview;
        if (encoded && size > 0 && size <= limit) {
            preview = std::string(reinterpret_cast<const char*>(out), size);
        }
        std::free(out);
        // A fault ends the search; only a result over the limit moves on to the next scale.
        if (!encoded) {
            return std::nullopt;
        }
        if (preview) {
            return preview;
        }
    }
    return std::nullopt;
}
