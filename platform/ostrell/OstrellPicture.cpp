/*
 * Turns JPEG and PNG bytes into rows of RGB bytes and back into JPEG, and resamples them for a
 * share's thumbnail. DecodePicture picks the decoder by the leading bytes; ThumbnailOf scales,
 * encodes and decodes again, while SetThumbImage alternates encoding and scaling until the bytes
 * fit a message. No state outlives a call. A fatal libjpeg error returns by longjmp, so each
 * function using that library sets its jump before creating the codec object.
 */
#include "OstrellPicture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace ostrell {

namespace {

// manager must stay the first member: libjpeg holds only a pointer to it, which PictureJpegFail
// casts back to the whole struct to reach jump.
struct PictureJpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg's default error_exit ends the process; this one jumps back into the running decode or
// encode instead. It must not return, since libjpeg cannot continue after a fatal error.
void PictureJpegFail(j_common_ptr info) {
    longjmp(reinterpret_cast<PictureJpegError*>(info->err)->jump, 1);
}

void PictureJpegQuiet(j_common_ptr, int) {}

bool StartsJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

bool StartsPng(const std::string& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// Decodes into picture, which the caller owns; no object with a destructor lives between the
// jump's setting and its use.
bool DecodeJpegInto(const std::string& bytes, uint32_t atLeast, Picture& picture) {
    jpeg_decompress_struct info;
    PictureJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = PictureJpegFail;
    error.manager.emit_message = PictureJpegQuiet;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    picture.sourceWidth = info.image_width;
    picture.sourceHeight = info.image_height;
    const uint32_t longer = std::max(info.image_width, info.image_height);
    unsigned denom = 1;
    // Halves the size while the longer side stays large enough. For 1000 and atLeast 300, 1000 / 2
    // = 500 passes and 1000 / 4 = 250 does not, so denom is 2; an atLeast of 0 keeps full size.
    while (atLeast > 0 && denom < 8 && longer / (denom * 2) >= atLeast) {
        denom *= 2;
    }
    info.scale_num = 1;
    info.scale_denom = denom;
    info.out_color_space = JCS_RGB;
    // Computes the reduced size before any pixel memory is taken. The limit therefore counts
    // reduced pixels: 10000 x 10000 is too many at full size, but passes at half size with 25
    // million.
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        uint64_t(info.output_width) * info.output_height > kMaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.width = info.output_width;
    picture.height = info.output_height;
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + size_t(info.output_scanline) * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodePngInto(const std::string& bytes, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return false;
    }
    if (image.width == 0 || image.height == 0 || uint64_t(image.width) * image.height > kMaxPicturePixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = picture.sourceWidth = image.width;
    picture.height = picture.sourceHeight = image.height;
    // resize fills the new buffer with zeros, and that matters: without a background colour libpng
    // blends transparent pixels onto what the buffer holds, so they come out over black.
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

std::optional<Picture> DecodePicture(const std::string& bytes, uint32_t atLeast) {
    Picture picture;
    if (StartsJpeg(bytes) ? DecodeJpegInto(bytes, atLeast, picture)
                          : StartsPng(bytes) && DecodePngInto(bytes, picture)) {
        return picture;
    }
    return std::nullopt;
}

bool IsPicture(const std::string& bytes) {
    return DecodePicture(bytes, 1).has_value();
}

std::optional<std::string> EncodeJpeg(const Picture& picture, double quality) {
    // The write loop trusts this size: it reads width * 3 bytes for each row straight from rgb.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgb.size() != size_t(picture.width) * picture.height * 3) {
        return std::nullopt;
    }
    jpeg_compress_struct info;
    PictureJpegError error;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = PictureJpegFail;
    error.manager.emit_message = PictureJpegQuiet;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        free(out);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first, and they reset the quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&info);
    // Adding 0.5 rounds to the nearest step: 0.6 gives 60. The clamp turns a quality of 0 into 1.
    jpeg_set_quality(&info, std::clamp(static_cast<int>(quality * 100.0 + 0.5), 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(picture.rgb.data() + size_t(info.next_scanline) * picture.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocated this buffer and leaves it to the caller, so the bytes are copied out
    // before it is freed.
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    free(out);
    return bytes;
}

Picture ScalePicture(const Picture& picture, uint32_t width, uint32_t height) {
    Picture scaled;
    scaled.width = std::max<uint32_t>(width, 1);
    scaled.height = std::max<uint32_t>(height, 1);
    scaled.sourceWidth = scaled.width;
    scaled.sourceHeight = scaled.height;
    scaled.rgb.assign(size_t(scaled.width) * scaled.height * 3, 0);
    if (picture.width == 0 || picture.height == 0) {
        return scaled;
    }
    for (uint32_t y = 0; y < scaled.height; ++y) {
        // Each output row covers source rows y0 up to, not including, y1. Shrinking 5 rows to 2
        // gives 0-1 and 2-4, so none is skipped or counted twice. When enlarging, the max keeps at
        // least one row in the span, which repeats source rows and keeps count above 0.
        const uint32_t y0 = uint32_t(uint64_t(y) * picture.height / scaled.height);
        const uint32_t y1 = std::max(y0 + 1, uint32_t(uint64_t(y + 1) * picture.height / scaled.height));
        for (uint32_t x = 0; x < scaled.width; ++x) {
            const uint32_t x0 = uint32_t(uint64_t(x) * picture.width / scaled.width);
            const uint32_t x1 = std::max(x0 + 1, uint32_t(uint64_t(x + 1) * picture.width / scaled.width));
            uint64_t sum[3] = {0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                const uint8_t* row = picture.rgb.data() + (size_t(sy) * picture.width + x0) * 3;
                for (uint32_t sx = x0; sx < x1; ++sx, row += 3) {
                    sum[0] += row[0];
                    sum[1] += row[1];
                    sum[2] += row[2];
                }
            }
            const uint64_t count = uint64_t(y1 - y0) * (x1 - x0);
            uint8_t* out = scaled.rgb.data() + (size_t(y) * scaled.width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return scaled;
}

void ThumbnailSize(uint32_t width, uint32_t height, uint32_t& thumbWidth, uint32_t& thumbHeight) {
    if (width > height) {
        thumbWidth = kThumbSide;
        thumbHeight = static_cast<uint32_t>(uint64_t(height) * kThumbSide / width);
    } else {
        // Height is 0 here only if width is too, which then gives 200 x 200. Otherwise 300 x 400
        // gives 150 x 200.
        thumbWidth = height == 0 ? kThumbSide : static_cast<uint32_t>(uint64_t(width) * kThumbSide / height);
        thumbHeight = kThumbSide;
    }
    thumbWidth = std::max<uint32_t>(thumbWidth, 1);
    thumbHeight = std::max<uint32_t>(thumbHeight, 1);
}

std::optional<Picture> ThumbnailOf(const Picture& picture) {
    uint32_t width = 0;
    uint32_t height = 0;
    // Uses the source size because a reduced decode rounds sides up: 1600 x 65 decoded at an
    // eighth is 200 x 9, while the source's ratio gives a height of 8.
    ThumbnailSize(picture.sourceWidth, picture.sourceHeight, width, height);
    const std::optional<std::string> jpeg = EncodeJpeg(ScalePicture(picture, width, height), 0.9);
    if (!jpeg) {
        return std::nullopt;
    }
    return DecodePicture(*jpeg);
}

void SetThumbImage(OstrellMediaMessage& message, const Picture* picture) {
    if (picture == nullptr) {
        return;
    }
    Picture current = *picture;
    for (;;) {
        std::optional<std::string> jpeg = EncodeJpeg(current, 0.6);
        if (!jpeg) {
            return;
        }
        // A 1 x 1 picture is stored whatever its size in bytes, as it cannot shrink further. Until
        // then every pass cuts a side above 1 by a quarter, rounded down (200, 150, 112), so the
        // loop ends.
        if (jpeg->size() <= kMaxThumbDataBytes || (current.width == 1 && current.height == 1)) {
            message.thumbData = std::move(*jpeg);
            return;
        }
        // A noisy picture's JPEG can outgrow the exchange's limit: smaller until it fits.
        current = ScalePicture(current, current.width * 3 / 4, current.height * 3 / 4);
    }
}

} // namespace ostrell
