// Refused and hostile files: wrong magic, unsupported variants, sizes past the limits or past the
// end of the data, and every file cut short. Each gives no image and a log line, and nothing is
// read or allocated outside the bounds (the sanitizer build runs these).
#include <gtest/gtest.h>

#include "NPImageLoader.h"
#include "NPImageReader.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"
#include "TestSupport.h"

namespace NPImageHostileTestCases {

using namespace imagetest;

namespace {

// Appends each value as one byte, zeros included. A plain literal converted to std::string would
// stop at its first zero byte, which binary file contents often hold.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// One refused file: `name` ends up in the gtest test name, so it must be unique and hold just
// letters, digits or underscores. `suffix` selects the reader, `file` holds the raw bytes.
struct Case {
    std::string name;
    std::string suffix;
    std::string file;
    std::string logFragment; // part of the log line the refusal must leave
};

// gtest prints a failing parameter through this operator. Without it the report would show a raw
// byte dump of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

std::string ValidBmp() {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.pixels = std::string(16, '\x11');
    return Bmp(spec);
}

// `rows` holds packed rows, each rounded up to whole bytes: 2 x 2 RGB at 16 bits is 96 bits or 12
// bytes a row, 24 in all; 8193 grey pixels at 1 bit take 1025 bytes. A colour type other than RGB
// is counted as one channel, so grey with alpha would get too few bytes.
std::string PngOf(uint32_t width, uint32_t height, int colorType, int depth) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.depth = depth;
    const uint32_t channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    spec.rows = std::string(static_cast<size_t>((width * channels * depth + 7) / 8) * height, '\x42');
    return Png(spec);
}

// Runs while gtest registers the tests, before a fixture's SetUp has called Init, so nothing here
// may use the loader. Most files have one thing wrong and are otherwise well formed, so that the
// expected log fragment identifies the check that refused them.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    const std::string rgba2x1 = std::string(8, '\x10');

    // ".xzd"
    cases.push_back({"XzdVersion", ".xzd", Xzd(4, 2, 1, rgba2x1, 0x00010002), "not a texture container"});
    // Swaps the first four bytes for another magic of the same length, so the fields behind it
    // keep their offsets.
    cases.push_back(
        {"XzdMagic", ".xzd", "DDS!" + Xzd(4, 2, 1, rgba2x1).substr(4), "not a texture container"});
    cases.push_back({"XzdPixelCodeZero", ".xzd", Xzd(0, 2, 1, rgba2x1), "pixel code 0"});
    cases.push_back({"XzdPixelCodeFive", ".xzd", Xzd(5, 2, 1, rgba2x1), "pixel code 5"});
    cases.push_back({"XzdZeroWidth", ".xzd", Xzd(4, 0, 1, ""), "image size"});
    cases.push_back({"XzdZeroHeight", ".xzd", Xzd(4, 1, 0, ""), "image size"});
    // All 8193 bytes of the row are present, so the refusal must come from the size limit and not
    // from missing data.
    cases.push_back({"XzdWidthPastLimit", ".xzd", Xzd(1, 8193, 1, std::string(8193, '\0')), "image size"});
    // Width times height times four bytes exceeds 64 bits here, so the dimensions have to be
    // refused before they are multiplied into a byte count.
    cases.push_back({"XzdHugeSize", ".xzd", Xzd(4, 0xFFFFFFFF, 0xFFFFFFFF, rgba2x1), "image size"});
    // 8192 is the largest side let through, so this one passes the size check and fails on data:
    // 8192 x 8192 x 4 is 268435456 bytes, and 8 are present.
    cases.push_back(
        {"XzdLargestSizeWithoutData", ".xzd", Xzd(4, 8192, 8192, rgba2x1), "pixel bytes expected"});
    cases.push_back({"XzdRowsShort", ".xzd", Xzd(4, 2, 1, rgba2x1.substr(1)), "pixel bytes expected"});

    // PNG
    cases.push_back({"Png16Bit", ".png", PngOf(2, 2, PNG_COLOR_TYPE_RGB, 16), "16-bit"});
    cases.push_back({"PngGrey16Bit", ".png", PngOf(2, 2, PNG_COLOR_TYPE_GRAY, 16), "16-bit"});
    cases.push_back(
        {"PngWidthPastLimit", ".png", PngOf(8193, 1, PNG_COLOR_TYPE_GRAY, 1), "NPImageReaderPNG"});
    cases.push_back(
        {"PngHeightPastLimit", ".png", PngOf(1, 8193, PNG_COLOR_TYPE_GRAY, 1), "NPImageReaderPNG"});
    {
        std::string png = PngOf(4, 4, PNG_COLOR_TYPE_RGB, 8);
        // Byte 20 follows the 8-byte signature, the chunk's length and type (8 bytes) and the
        // 4-byte width, so it is the top byte of the height.
        png[20] ^= 0x01; // inside IHDR: its checksum no longer matches
        cases.push_back({"PngHeaderChecksum", ".png", png, "NPImageReaderPNG"});
    }
    cases.push_back({"PngNotPng", ".png", "GIF89a and then some bytes", "NPImageReaderPNG"});
    // Shorter than the 32 bytes that stand before the PNG data in the good ".pzd" file of
    // Wholes(), so the cut falls inside that prefix.
    cases.push_back({"PzdHeaderOnly", ".pzd", std::string(20, '\0'), "NPImageReaderPZD"});

    // BMP
    {
        const std::string bmp = ValidBmp();
        std::string magic = bmp;
        magic[1] = 'A';
        cases.push_back({"BmpMagic", ".bmp", magic, "not a BMP"});
        // One spec serves three cases, and fields not set again carry over: the table and pixels
        // made for 8 bits stay in place for compression 2 and 4. That is fine because the refusal
        // is expected on the compression field itself.
        BmpSpec spec;
        spec.width = 2;
        spec.height = 2;
        spec.bits = 8;
        spec.compression = 1;
        spec.table = std::string(1024, '\0');
        spec.pixels = Bytes({2, 1, 2, 1, 0, 1});
        cases.push_back({"BmpRunLength8", ".bmp", Bmp(spec), "compression 1"});
        spec.bits = 4;
        spec.compression = 2;
        cases.push_back({"BmpRunLength4", ".bmp", Bmp(spec), "compression 2"});
        spec.bits = 24;
        spec.compression = 4;
        cases.push_back({"BmpEmbeddedJpeg", ".bmp", Bmp(spec), "compression 4"});
    }
    // 1 and 16 are legal depths in the BMP format, yet this reader is expected to turn them down
    // just like 0 and 64.
    for (uint16_t bits : {1, 16, 0, 64}) {
        BmpSpec spec;
        spec.bits = bits;
        spec.pixels = std::string(8, '\0');
        cases.push_back({"BmpBits" + std::to_string(bits), ".bmp", Bmp(spec), "bits per pixel"});
    }
    {
        BmpSpec spec;
        spec.bits = 8;
        // An 8-bit pixel can address 256 colours, so 257 is the first count too many. The table
        // really has 257 entries of 4 bytes, which rules out truncation as the reason.
        spec.colorsUsed = 257;
        spec.table = std::string(257 * 4, '\0');
        spec.pixels = std::string(4, '\0');
        cases.push_back({"BmpTableTooLarge", ".bmp", Bmp(spec), "257 entries"});
        // Multiplied by 4 bytes an entry in 32 bits, this count would wrap to 0xFFFFFFFC, so it
        // has to be refused as a count first.
        spec.colorsUsed = 0xFFFFFFFF;
        cases.push_back({"BmpTableHuge", ".bmp", Bmp(spec), "entries refused"});
        spec.colorsUsed = 16;
        spec.table = std::string(10, '\0');
        // Sixteen entries need 64 bytes and 10 are given. With the pixels cleared too, the file
        // ends inside the table.
        spec.pixels.clear();
        cases.push_back({"BmpTableShort", ".bmp", Bmp(spec), "colour table truncated"});
    }
    {
        BmpSpec spec;
        spec.pixels = std::string(4, '\0');
        spec.infoSize = 12;
        cases.push_back({"BmpCoreHeader", ".bmp", Bmp(spec), "information header of 12"});
        spec.infoSize = 0xFFFFFFF0;
        cases.push_back({"BmpHeaderSizeHuge", ".bmp", Bmp(spec), "information header truncated"});
        // Back to the usual 40-byte header, so that parsing gets past it and the bad data offset
        // is what gets refused.
        spec.infoSize = 40;
        spec.dataOffset = 0xFFFFFFFF;
        cases.push_back({"BmpDataOffsetPastEnd", ".bmp", Bmp(spec), "pixel data missing"});
    }
    // A negative height is legal in BMP and means rows stored top down, so -8193 has to be refused
    // by its magnitude. INT32_MIN has no positive int32_t counterpart, so negating it in 32 bits
    // would overflow.
    for (auto size : std::vector<std::pair<int32_t, int32_t>>{
             {0, 1}, {1, 0}, {-1, 1}, {8193, 1}, {1, 8193}, {1, -8193}, {INT32_MIN, 1}, {1, INT32_MIN}}) {
        BmpSpec spec;
        spec.width = size.first;
        spec.height = size.second;
        spec.pixels = std::string(4, '\0');
        // A minus sign is not allowed in a gtest name, so {1, -8193} becomes "BmpSize1xMinus8193".
        // Widening to 64 bits before negating keeps INT32_MIN in range.
        auto number = [](int32_t v) {
            return v < 0 ? "Minus" + std::to_string(-int64_t(v)) : std::to_string(v);
        };
        cases.push_back(
            {"BmpSize" + number(size.first) + "x" + number(size.second), ".bmp", Bmp(spec), "image size"});
    }
    {
        BmpSpec spec;
        spec.width = 8192;
        spec.height = 8192;
        spec.pixels = std::string(64, '\0');
        cases.push_back({"BmpLargestSizeWithoutData", ".bmp", Bmp(spec), "pixel bytes expected"});
        spec.width = 3;
        spec.height = 2;
        spec.pixels = std::string(23, '\0'); // two 12-byte rows less one byte
        cases.push_back({"BmpRowsShort", ".bmp", Bmp(spec), "pixel bytes expected"});
    }

    // DDS
    {
        DdsSpec base;
        base.data = std::string(4, '\x33');
        // Changes a fresh copy of `base` for each call, so one case's edits can't leak into the
        // next, unlike the shared specs in the BMP blocks.
        auto with = [&](std::function<void(DdsSpec&)> change) {
            DdsSpec spec = base;
            change(spec);
            return Dds(spec);
        };
        cases.push_back({"DdsMagic", ".dds", "XDS " + Dds(base).substr(4), "not a DDS"});
        cases.push_back({"DdsHeaderSize", ".dds", with([](DdsSpec& s) { s.size = 123; }), "not a DDS"});
        // 0x1007 would be the caps, height, width and pixel format bits together; 0x1006 leaves
        // out the caps bit.
        cases.push_back({"DdsFlagsMissing", ".dds", with([](DdsSpec& s) { s.flags = 0x1006; }), "flags"});
        cases.push_back({"DdsDepth", ".dds", with([](DdsSpec& s) {
                             s.flags |= 0x800000;
                             s.depth = 4;
                         }),
                         "depth"});
        for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
            cases.push_back({std::string("Dds") + code, ".dds", with([&](DdsSpec& s) {
                                 s.formatFlags = 0x4;
                                 s.fourCC = FourCC(code);
                             }),
                             "DXT pixel format"});
        }
        cases.push_back({"DdsOtherFourCC", ".dds", with([](DdsSpec& s) {
                             // Sets the four-character-code bit and the RGB bit together; the code
                             // must still be noticed and refused instead of the data being read as
                             // plain RGB.
                             s.formatFlags = 0x4 | 0x40;
                             s.fourCC = FourCC("ATI2");
                         }),
                         "four-character-code"});
        cases.push_back(
            {"DdsNotRgb", ".dds", with([](DdsSpec& s) { s.formatFlags = 0x20000; }), "pixel format flags"});
        cases.push_back({"DdsBits12", ".dds", with([](DdsSpec& s) { s.bits = 12; }), "bits per pixel"});
        cases.push_back(
            {"DdsNoCaps", ".dds", with([](DdsSpec& s) { s.caps1 = 0x2; }), "describe no texture"});
        cases.push_back({"DdsVolume", ".dds", with([](DdsSpec& s) { s.caps2 = 0x200000; }), "volume"});
        cases.push_back({"DdsCubeMissingFace", ".dds", with([](DdsSpec& s) {
                             s.caps1 = 0x1008;
                             // 0x200 marks a cube map and 0x7C00 holds five of the six face bits,
                             // lacking 0x8000. The data is enough for six 4-byte faces, so the
                             // flags alone are at fault.
                             s.caps2 = 0x200 | 0x7C00;
                             s.data = std::string(24, '\0');
                         }),
                         "six faces"});
        cases.push_back({"DdsCubeShortOfFaces", ".dds", with([](DdsSpec& s) {
                             s.caps1 = 0x1008;
                             // All six face bits are set this time (0x200 + 0xFC00), but 20 bytes
                             // cover five faces of 4 bytes.
                             s.caps2 = 0xFE00;
                             s.data = std::string(20, '\0');
                         }),
                         "pixel bytes expected"});
        cases.push_back(
            {"DdsTooManyLevels", ".dds", with([](DdsSpec& s) { s.mipmapCount = 2; }), "mipmap levels"});
        cases.push_back({"DdsZeroWidth", ".dds", with([](DdsSpec& s) { s.width = 0; }), "image size"});
        cases.push_back({"DdsHugeSize", ".dds", with([](DdsSpec& s) {
                             // 2^31 x 2^31 pixels of 4 bytes is 2^64 bytes, which wraps to 0 in 64
                             // bits. A byte count computed before the limit check would look
                             // satisfied by any data.
                             s.width = 0x80000000;
                             s.height = 0x80000000;
                         }),
                         "image size"});
        cases.push_back({"DdsLargestCubeWithoutData", ".dds", with([](DdsSpec& s) {
                             // Both sides are within the limit, but six faces of 8192 x 8192 x 4
                             // bytes need 1610612736 bytes for the top level alone, against 4
                             // present. The shortage must be found before such a buffer is
                             // allocated.
                             s.width = 8192;
                             s.height = 8192;
                             s.mipmapCount = 0;
                             s.caps1 = 0x401008;
                             s.caps2 = 0xFE00;
                         }),
                         "pixel bytes expected"});
        cases.push_back(
            {"DdsDataShort", ".dds", with([](DdsSpec& s) { s.data = "abc"; }), "pixel bytes expected"});
    }

    // PVR
    cases.push_back({"PvrMagic", ".pvr", Pvr(18, 1, 1, 1, "abcd", 0, 0x21525651), "not a PVR"});
    // Good files elsewhere in these tests use types 18, 24 and 25, so 23 and 26 check the values
    // right beside accepted ones. The name shows the type in decimal: 0x2F gives "PvrType47".
    for (uint32_t type : {0u, 20u, 22u, 23u, 26u, 0x2Fu}) {
        cases.push_back({"PvrType" + std::to_string(type), ".pvr", Pvr(type, 1, 1, 1, "abcd"), "pixel type"});
    }
    cases.push_back(
        {"PvrPvrtcNotPowerOfTwo", ".pvr", Pvr(25, 12, 8, 1, std::string(96, '\0')), "power of two"});
    // A 4 x 4 image has three levels (4, 2, 1), so a fourth is one too many. The 100 bytes exceed
    // what four levels would take (64 + 16 + 4 + 4), so data is not what runs out.
    cases.push_back({"PvrTooManyLevels", ".pvr", Pvr(18, 4, 4, 4, std::string(100, '\0')), "mipmap levels"});
    cases.push_back({"PvrZeroHeight", ".pvr", Pvr(18, 4, 0, 1, ""), "image size"});
    cases.push_back({"PvrHugeSize", ".pvr", Pvr(18, 0xFFFFFFFF, 2, 1, ""), "image size"});
    cases.push_back({"PvrLargestWithoutData", ".pvr", Pvr(25, 8192, 8192, 0, std::string(64, '\0')),
                     "pixel bytes expected"});
    cases.push_back(
        {"PvrLevelShort", ".pvr", Pvr(18, 2, 2, 2, std::string(19, '\0')), "pixel bytes expected"});

    // JPEG
    cases.push_back({"JpegCmyk", ".jpg", Jpeg(8, 8, 4, std::string(8 * 8 * 4, '\x20')), "4 components"});
    // JPEG stores its sides in 16 bits, so 8193 is valid for the format and only the loader's own
    // limit stands against it.
    cases.push_back(
        {"JpegWidthPastLimit", ".jpg", Jpeg(8193, 1, 1, std::string(8193, '\x20')), "image size"});
    {
        // Cut inside the scan data, well behind the tables.
        const std::string jpeg = Jpeg(64, 64, 3, Picture(64, 64, 3));
        cases.push_back({"JpegTruncated", ".jpg", jpeg.substr(0, jpeg.size() * 3 / 4), "truncated"});
    }
    cases.push_back({"JpegNotJpeg", ".jpg", "\x89PNG\r\n\x1a\n and more", "NPImageReaderJPG"});
    cases.push_back({"JpegEmpty", ".jpg", "", "NPImageReaderJPG"});

    // GIF
    {
        std::string noImage = "GIF89a";
        // After the signature come the screen's width and height, low byte first, three bytes with
        // no colour map announced, and at once the trailer 0x3B.
        PutBytes(noImage, {1, 0, 1, 0, 0, 0, 0, 0x3B});
        cases.push_back({"GifNoImage", ".gif", noImage, "no image"});
        std::string zeroScreen = "GIF89a";
        PutBytes(zeroScreen,
                 {0, 0, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, 0x3B});
        cases.push_back({"GifZeroScreen", ".gif", zeroScreen, "image size"});
        std::string wideImage = "GIF89a";
        // The image's width bytes 0x01, 0x20 read as 0x2001, or 8193, while the screen stays 1 x
        // 1. The limit therefore has to be applied to the image's own size as well.
        PutBytes(wideImage,
                 {1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 0x01, 0x20, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, 0x3B});
        cases.push_back({"GifImagePastLimit", ".gif", wideImage, "image size"});
        std::string shortRaster = "GIF89a";
        // A 4 x 4 image whose LZW data ends after two pixels.
        PutBytes(shortRaster,
                 {4, 0, 4, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 2, 2, 0x44, 0x0A, 0, 0x3B});
        cases.push_back({"GifRasterShort", ".gif", shortRaster, "NPImageReaderGIF"});
        std::string badRecord = "GIF89a";
        PutBytes(badRecord, {1, 0, 1, 0, 0, 0, 0, 0x99});
        cases.push_back({"GifUnknownRecord", ".gif", badRecord, "unknown record"});
        cases.push_back({"GifNotGif", ".gif", "GIF12a-------------", "not a GIF"});
    }
    return cases;
}

// Creates the loader anew for each case. `sInstance` and the readers obtained from it are to be
// used between SetUp and TearDown.
class ImageReaderRefuses : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { NPImageLoader::Init(); }
    void TearDown() override { NPImageLoader::ShutDown(); }
};

TEST_P(ImageReaderRefuses, GivesNoImageAndSaysWhy) {
    const Case& c = GetParam();
    // The reader is chosen by the suffix alone, so foreign contents, such as PNG bytes under
    // ".jpg", still reach the reader under test. The ASSERT below stops the test before a null
    // reader is dereferenced.
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("x" + c.suffix);
    ASSERT_NE(reader, nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(Decode(*reader, c.file), nullptr);
    // Matching the fragment keeps a case from passing because the file was refused for some other
    // reason. On failure the first captured line is shown.
    EXPECT_TRUE(log.Contains(c.logFragment)) << "log: " << (log.Lines().empty() ? "(none)" : log.Lines()[0]);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageReaderRefuses, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Every proper prefix of a good file (cut inside any header field, table or row) is refused
// with a log line. The last bytes that no decoder needs (a GIF's trailer, a JPEG's end marker)
// are left out of the sweep.
struct Whole {
    std::string name;
    std::string suffix;
    std::string file;
    size_t optionalTail;
};

std::ostream& operator<<(std::ostream& out, const Whole& w) {
    return out << w.name;
}

// The files are small because each is decoded about once per byte. Pixel data is sized exactly,
// with no spare bytes at the end, since a cut in unused padding could still decode.
std::vector<Whole> Wholes() {
    BmpSpec indexed;
    indexed.width = 3;
    indexed.height = 2;
    indexed.bits = 4;
    indexed.colorsUsed = 2;
    indexed.table = std::string(8, '\x55');
    // Three 4-bit pixels take 2 bytes, padded to 4, and two rows make 8. Each byte 0x01 holds the
    // indices 0 and 1, both inside the two-entry table.
    indexed.pixels = std::string(8, '\x01');
    DdsSpec cube;
    cube.caps1 = 0x1008;
    cube.caps2 = 0xFE00;
    cube.data = std::string(24, '\x66');
    PngSpec png;
    png.width = 3;
    png.height = 3;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.palette = {{1, 2, 3}, {4, 5, 6}};
    // One alpha value for two palette colours is legal in PNG: the colours left over count as
    // opaque.
    png.paletteAlpha = {7};
    png.rows = Bytes({0, 1, 0, 1, 0, 1, 0, 1, 0});
    GifSpec gif;
    gif.width = 3;
    gif.height = 2;
    gif.globalMap = {{1, 2, 3}, {4, 5, 6}};
    gif.images = {GifImage{0, 0, 3, 2, {}, 1, Bytes({0, 1, 0, 1, 0, 1})}};
    return {
        {"Xzd", ".xzd", Xzd(3, 2, 2, std::string(12, '\x01')), 0},
        {"Pzd", ".pzd", std::string(32, '\0') + Png(png), 0},
        {"Png", ".png", Png(png), 0},
        {"Bmp24", ".bmp", ValidBmp(), 0},
        {"Bmp4", ".bmp", Bmp(indexed), 0},
        {"DdsCube", ".dds", Dds(cube), 0},
        {"PvrLevels", ".pvr", Pvr(18, 2, 2, 2, std::string(20, '\x02')), 0},
        {"PvrPvrtc", ".pvr", Pvr(24, 16, 8, 1, std::string(32, '\x03'), 0xFF), 0},
        {"Jpeg", ".jpg", Jpeg(16, 16, 3, Picture(16, 16, 3)), 2},
        {"JpegProgressive", ".jpg", Jpeg(16, 16, 1, Picture(16, 16, 1), 90, true), 2},
        {"Gif", ".gif", Gif(gif), 1},
    };
}

class ImageReaderTruncated : public ::testing::TestWithParam<Whole> {
protected:
    void SetUp() override { NPImageLoader::Init(); }
    void TearDown() override { NPImageLoader::ShutDown(); }
};

// Decodes the whole file first, because a file that is bad to begin with would make all the
// refusals below pass for nothing.
TEST_P(ImageReaderTruncated, EveryPrefixIsRefused) {
    const Whole& w = GetParam();
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("x" + w.suffix);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(Decode(*reader, w.file), nullptr) << "the whole file must decode";
    // The tail is added to the length, not subtracted from the size, so a tail longer than the
    // file can't wrap around. With a tail of 1, a 40-byte file is cut at 0 to 38; with 0, at 0 to
    // 39.
    for (size_t length = 0; length + w.optionalTail < w.file.size(); ++length) {
        // A new capture for each length, so a line logged for an earlier cut can't stand in for a
        // missing one. The EXPECTs let the sweep go on and report each failing length.
        testsupport::LogCapture log;
        EXPECT_EQ(Decode(*reader, w.file.substr(0, length)), nullptr) << "cut at " << length;
        EXPECT_FALSE(log.Lines().empty()) << "no log line when cut at " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageReaderTruncated, ::testing::ValuesIn(Wholes()),
                         [](const ::testing::TestParamInfo<Whole>& info) { return info.param.name; });

} // namespace

} // namespace NPImageHostileTestCases
