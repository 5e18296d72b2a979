// The PNG and JPEG readers give, byte for byte, what their libraries give when asked for the same
// layout on their own: whatever the readers do to go faster must not change a pixel.
#include <gtest/gtest.h>

#include "NPImageLibraryDecode.h"
#include "NPImageLoader.h"
#include "NPImageReader.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"

namespace NPImageReaderLibraryTestCases {

using namespace imagetest;

namespace {

struct Case {
    std::string name;
    std::string suffix;
    std::string file;
    uint32_t format; // what the reader must give
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// Odd sizes, so that rows are not a multiple of any alignment, interlace passes are uneven and
// JPEG row groups end part-way.
constexpr uint32_t kWidth = 37;
constexpr uint32_t kHeight = 23;

PngSpec PngOf(int colorType, uint32_t channels, int depth = 8) {
    PngSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.colorType = colorType;
    spec.depth = depth;
    if (depth == 8) {
        spec.rows = Picture(kWidth, kHeight, channels);
    } else {
        // Packed samples: whole bytes of the picture, each row rounded up.
        const uint32_t rowBytes = (kWidth * channels * depth + 7) / 8;
        spec.rows = Picture(rowBytes, kHeight, 1);
    }
    return spec;
}

std::vector<png_color> Palette(int entries) {
    std::vector<png_color> palette;
    for (int i = 0; i < entries; ++i) {
        palette.push_back(
            {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i), static_cast<png_byte>(i / 3)});
    }
    return palette;
}

std::vector<Case> Cases() {
    using F = NPPixelFormat;
    std::vector<Case> cases;
    cases.push_back({"PngRgb", ".png", Png(PngOf(PNG_COLOR_TYPE_RGB, 3)), F::RGB888});
    cases.push_back({"PngRgba", ".png", Png(PngOf(PNG_COLOR_TYPE_RGB_ALPHA, 4)), F::RGBA8888});
    cases.push_back({"PngGrey", ".png", Png(PngOf(PNG_COLOR_TYPE_GRAY, 1)), F::L8});
    cases.push_back({"PngGreyAlpha", ".png", Png(PngOf(PNG_COLOR_TYPE_GRAY_ALPHA, 2)), F::LA88});
    for (int depth : {1, 2, 4}) {
        cases.push_back({"PngGrey" + std::to_string(depth) + "Bit", ".png",
                         Png(PngOf(PNG_COLOR_TYPE_GRAY, 1, depth)), F::L8});
    }
    {
        PngSpec spec = PngOf(PNG_COLOR_TYPE_GRAY, 1);
        spec.colourKey = true;
        spec.key.gray = 0x80;
        cases.push_back({"PngGreyColourKey", ".png", Png(spec), F::LA88});
    }
    {
        PngSpec spec = PngOf(PNG_COLOR_TYPE_RGB, 3);
        spec.colourKey = true;
        // The first pixel's colour, so that some pixels match the key.
        spec.key.red = static_cast<uint8_t>(spec.rows[0]);
        spec.key.green = static_cast<uint8_t>(spec.rows[1]);
        spec.key.blue = static_cast<uint8_t>(spec.rows[2]);
        cases.push_back({"PngRgbColourKey", ".png", Png(spec), F::RGBA8888});
    }
    {
        PngSpec spec = PngOf(PNG_COLOR_TYPE_PALETTE, 1);
        spec.palette = Palette(256);
        cases.push_back({"PngPalette", ".png", Png(spec), F::RGB888});
        // Fewer alpha entries than colours: the rest are opaque.
        spec.paletteAlpha = {0, 64, 128, 255, 7};
        cases.push_back({"PngPaletteTransparency", ".png", Png(spec), F::RGBA8888});
    }
    {
        PngSpec spec = PngOf(PNG_COLOR_TYPE_PALETTE, 1, 4);
        spec.palette = Palette(16);
        cases.push_back({"PngPalette4Bit", ".png", Png(spec), F::RGB888});
    }
    for (auto [name, type, channels, format] :
         {std::make_tuple("PngInterlacedRgb", PNG_COLOR_TYPE_RGB, 3u, F::RGB888),
          std::make_tuple("PngInterlacedRgba", PNG_COLOR_TYPE_RGB_ALPHA, 4u, F::RGBA8888),
          std::make_tuple("PngInterlacedGrey", PNG_COLOR_TYPE_GRAY, 1u, F::L8)}) {
        PngSpec spec = PngOf(type, channels);
        spec.interlace = true;
        cases.push_back({name, ".png", Png(spec), format});
    }
    cases.push_back(
        {"JpegGrey", ".jpg", Jpeg(kWidth, kHeight, 1, Picture(kWidth, kHeight, 1), 90), F::RGBA8888});
    cases.push_back(
        {"JpegColour", ".jpg", Jpeg(kWidth, kHeight, 3, Picture(kWidth, kHeight, 3), 90), F::RGBA8888});
    cases.push_back({"JpegProgressive", ".jpg",
                     Jpeg(kWidth, kHeight, 3, Picture(kWidth, kHeight, 3), 90, true), F::RGBA8888});
    // Several times the reader's input chunk, so the decoder refills mid-stream many times.
    cases.push_back({"JpegLarge", ".jpg", Jpeg(600, 500, 3, Picture(600, 500, 3), 100), F::RGBA8888});
    return cases;
}

class ImageReaderMatchesLibrary : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { NPImageLoader::Init(); }
};

TEST_P(ImageReaderMatchesLibrary, PixelForPixel) {
    const Case& c = GetParam();
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("file" + c.suffix);
    ASSERT_NE(reader, nullptr);
    const std::unique_ptr<NPPixelBuffer> ours = Decode(*reader, c.file);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->GetFormat().GetCode(), c.format);

    const LibraryImage library =
        c.suffix == ".jpg" ? LibraryJpeg(c.file) : LibraryPng(c.file, ours->GetPixelSize());
    ASSERT_NE(library.size, 0u);
    ASSERT_EQ(ours->GetWidth(), library.width);
    ASSERT_EQ(ours->GetHeight(), library.height);
    ASSERT_EQ(ours->GetDataSize(), library.size);
    const uint8_t* a = ours->GetData();
    const uint8_t* b = library.pixels.get();
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < library.size; ++i) {
        if (a[i] != b[i] && differing++ == 0) {
            first = i;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at byte " << first << ": " << int(a[first]) << " against "
                             << int(b[first]);
}

INSTANTIATE_TEST_SUITE_P(Readers, ImageReaderMatchesLibrary, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Where the library would go on, the readers keep their own rules: 16-bit samples are refused, and
// a file cut short after several input chunks gives no image rather than a partly grey one.
TEST(ImageReaderMatchesLibrary, KeepsItsOwnRefusals) {
    NPImageLoader::Init();
    PngSpec deep = PngOf(PNG_COLOR_TYPE_RGB, 6);
    deep.depth = 16;
    const std::string png = Png(deep);
    ASSERT_NE(LibraryPng(png, 3).size, 0u);
    EXPECT_EQ(Decode(*NPImageLoader::sInstance->GetReader("a.png"), png), nullptr);

    const std::string jpeg = Jpeg(600, 500, 3, Picture(600, 500, 3), 100);
    ASSERT_GT(jpeg.size(), 3u * 64 * 1024);
    EXPECT_EQ(Decode(*NPImageLoader::sInstance->GetReader("a.jpg"), jpeg.substr(0, jpeg.size() * 3 / 4)),
              nullptr);
}

} // namespace

} // namespace NPImageReaderLibraryTestCases
