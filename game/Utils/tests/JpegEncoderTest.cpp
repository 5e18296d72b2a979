#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DataContainer.h"
#include "JpegEncoder.h"
#include "JpegTestDecode.h"

namespace JpegEncoderTestCases {

namespace {

using HalvornGame::DataContainer;
using HalvornGame::JpegEncoder;

std::vector<uint8_t> Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return rgba;
}

struct SizeCase {
    uint32_t w, h;
    int quality;
};

class JpegEncoderSizes : public ::testing::TestWithParam<SizeCase> {};

// Tiny pictures included: their headers alone are larger than their pixels.
TEST_P(JpegEncoderSizes, ASolidColourDecodesAtItsSizeAndColour) {
    const SizeCase& c = GetParam();
    const std::vector<uint8_t> rgba = Solid(c.w, c.h, 200, 40, 90);
    DataContainer out(16, 10);
    ASSERT_TRUE(JpegEncoder::EncodeRGBA(rgba.data(), c.w, c.h, c.quality, false, out));
    // The tables alone take some 600 bytes: a buffer sized like the pixels could not hold this.
    if (rgba.size() < 600) {
        EXPECT_GT(out.GetLength(), static_cast<int>(rgba.size()));
    }
    const jpegtest::Decoded picture = jpegtest::Decode(out.GetData(), static_cast<size_t>(out.GetLength()));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, c.w);
    EXPECT_EQ(picture.height, c.h);
    EXPECT_EQ(picture.components, 3);
    for (uint32_t y = 0; y<c.h; y += c.h> 1 ? c.h - 1 : 1) {
        for (uint32_t x = 0; x<c.w; x += c.w> 1 ? c.w - 1 : 1) {
            EXPECT_NEAR(picture.At(x, y, 0), 200, 6) << x << "," << y;
            EXPECT_NEAR(picture.At(x, y, 1), 40, 6) << x << "," << y;
            EXPECT_NEAR(picture.At(x, y, 2), 90, 6) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, JpegEncoderSizes,
                         ::testing::Values(SizeCase{1, 1, 60}, SizeCase{3, 2, 60}, SizeCase{17, 9, 50},
                                           SizeCase{64, 48, 60}, SizeCase{1, 40, 60}, SizeCase{40, 1, 50}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// The frame header of a 3 x 2 picture, field by field: a baseline frame (SOF0) of 8-bit samples,
// luma sampled 2 x 2 with table 0, both chroma planes 1 x 1 with table 1.
TEST(JpegEncoder, TheFrameHeaderIsBaselineWithTwoByTwoChroma) {
    const std::vector<uint8_t> rgba = Solid(3, 2, 10, 220, 30);
    DataContainer out(0, 10240);
    ASSERT_TRUE(JpegEncoder::EncodeRGBA(rgba.data(), 3, 2, 60, false, out));
    const uint8_t* bytes = out.GetData();
    const size_t length = static_cast<size_t>(out.GetLength());
    ASSERT_GE(length, 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8); // start of image
    EXPECT_EQ(bytes[length - 2], 0xFF);
    EXPECT_EQ(bytes[length - 1], 0xD9); // end of image
    const std::vector<uint8_t> frame = {
        0xFF, 0xC0,             // baseline DCT frame
        0x00, 0x11,             // segment length 17
        0x08,                   // sample precision
        0x00, 0x02, 0x00, 0x03, // height 2, width 3
        0x03,                   // three components
        0x01, 0x22, 0x00,       // Y: sampling 2 x 2, quantisation table 0
        0x02, 0x11, 0x01,       // Cb: 1 x 1, table 1
        0x03, 0x11, 0x01,       // Cr: 1 x 1, table 1
    };
    const size_t at = jpegtest::FindMarker(bytes, length, 0xC0);
    ASSERT_NE(at, static_cast<size_t>(-1));
    ASSERT_LE(at + frame.size(), length);
    EXPECT_EQ(std::vector<uint8_t>(bytes + at, bytes + at + frame.size()), frame);
    // One pass: no progressive frame, no second scan.
    EXPECT_EQ(jpegtest::FindMarker(bytes, length, 0xC2), static_cast<size_t>(-1));
}

// Rows given bottom row first come out top row first: a picture red above blue stays so. The
// halves are 16 rows each so that no chroma block straddles them.
TEST(JpegEncoder, BottomUpRowsAreWrittenTopRowFirst) {
    const uint32_t w = 16;
    const uint32_t h = 32;
    for (bool bottomUp : {false, true}) {
        std::vector<uint8_t> rgba = Solid(w, h, 0, 0, 255);
        for (uint32_t row = 0; row < h / 2; ++row) {
            const uint32_t stored = bottomUp ? h - 1 - row : row;
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(stored) * w + x) * 4];
                p[0] = 255;
                p[2] = 0;
            }
        }
        DataContainer out(0, 10240);
        ASSERT_TRUE(JpegEncoder::EncodeRGBA(rgba.data(), w, h, 60, bottomUp, out));
        const jpegtest::Decoded picture =
            jpegtest::Decode(out.GetData(), static_cast<size_t>(out.GetLength()));
        ASSERT_TRUE(picture.ok);
        EXPECT_GT(picture.At(8, 2, 0), 230) << bottomUp;
        EXPECT_LT(picture.At(8, 2, 2), 25) << bottomUp;
        EXPECT_LT(picture.At(8, 29, 0), 25) << bottomUp;
        EXPECT_GT(picture.At(8, 29, 2), 230) << bottomUp;
    }
}

// The picture goes after what the container already holds; refused input leaves it as it was.
TEST(JpegEncoder, AppendsAfterTheContainersBytesAndRefusesNothingToEncode) {
    DataContainer out(0, 8);
    const unsigned char lead[3] = {1, 2, 3};
    out.Append(lead, 3);
    const std::vector<uint8_t> rgba = Solid(2, 2, 1, 2, 3);
    struct Refused {
        const uint8_t* pixels;
        uint32_t w, h;
    };
    for (const Refused& r : {Refused{nullptr, 2, 2}, Refused{rgba.data(), 0, 2}, Refused{rgba.data(), 2, 0},
                             Refused{rgba.data(), JpegEncoder::kMaxDimension + 1, 1}}) {
        EXPECT_FALSE(JpegEncoder::EncodeRGBA(r.pixels, r.w, r.h, 60, false, out));
        EXPECT_EQ(out.GetLength(), 3);
    }
    ASSERT_TRUE(JpegEncoder::EncodeRGBA(rgba.data(), 2, 2, 60, false, out));
    ASSERT_GT(out.GetLength(), 3);
    EXPECT_EQ(out.GetData()[0], 1);
    EXPECT_EQ(out.GetData()[2], 3);
    EXPECT_EQ(out.GetData()[3], 0xFF);
    EXPECT_EQ(out.GetData()[4], 0xD8);
    EXPECT_TRUE(jpegtest::Decode(out.GetData() + 3, static_cast<size_t>(out.GetLength() - 3)).ok);
}

} // namespace

} // namespace JpegEncoderTestCases
