/*
 * Runs ZimoScaledPreview on JPEGs made in memory with libjpeg. One case gives it a picture larger
 * than the byte limit and checks the size and dimensions of the copy it returns; the other gives
 * it bytes that are no complete JPEG and expects an empty result. NoiseJpeg makes the input for
 * both cases, and SizeOf reads back the header only, so pixels are not compared.
 */
#include "ZimoPreviewImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace ZimoPreviewImageTestCases {

// A JPEG of noise, which compresses badly: a large file for a modest picture.
std::string NoiseJpeg(unsigned width, unsigned height, int quality) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // The fixed seed makes the same noise on each run, so the file size that the tests rely on
    // does not drift.
    std::mt19937 random(7);
    for (unsigned char& byte : rgb) {
        byte = static_cast<unsigned char>(random());
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer, and out and size are final only after jpeg_finish_compress.
    // Destroying the compressor does not release the buffer, hence the free once it has been
    // copied.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // next_scanline moves on as rows are written, so it doubles as the loop counter: at width
        // 1200, row 2 starts at byte 2 * 1200 * 3 = 7200.
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

bool SizeOf(const std::string& jpeg, unsigned* width, unsigned* height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    *width = info.image_width;
    *height = info.image_height;
    jpeg_destroy_decompress(&info);
    return ok;
}

TEST(ZimoPreviewImageTest, ATooBigPictureGetsTheFirstHalvingThatFits) {
    const std::string big = NoiseJpeg(1200, 800, 100);
    ASSERT_GT(big.size(), 1048576u);
    const auto preview = ZimoScaledPreview(big, 1048576);
    ASSERT_TRUE(preview);
    EXPECT_LE(preview->size(), 1048576u);
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(SizeOf(*preview, &width, &height));
    EXPECT_EQ(width, 600u);
    EXPECT_EQ(height, 400u);
    // A tighter limit takes a smaller copy; one nothing fits gives none.
    const auto quarter = ZimoScaledPreview(big, preview->size() - 1);
    ASSERT_TRUE(quarter);
    ASSERT_TRUE(SizeOf(*quarter, &width, &height));
    EXPECT_LT(width, 600u);
    EXPECT_FALSE(ZimoScaledPreview(big, 100));
}

TEST(ZimoPreviewImageTest, BytesThatAreNoJpegGiveNoPreview) {
    const std::string big = NoiseJpeg(64, 64, 90);
    for (const std::string& bytes : {std::string(), std::string("\x89PNG\r\n\x1A\n", 8), big.substr(0, 3),
                                     std::string("\xFF\xD8\xFF") + std::string(100, '\0')}) {
        // The printed size tells which input failed: 0 is the empty string, 8 the PNG signature, 3
        // the cut JPEG and 103 the JPEG start followed by zeros.
        EXPECT_FALSE(ZimoScaledPreview(bytes, 1048576)) << bytes.size();
    }
}

} // namespace ZimoPreviewImageTestCases
