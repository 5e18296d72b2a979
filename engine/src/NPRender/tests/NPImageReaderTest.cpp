// What each image reader delivers for well-formed files: format, size, levels, faces and the
// pixel bytes, one table row per rule of a format.
#include <gtest/gtest.h>

#include <functional>

#include "NPBinaryStream.h"
#include "NPImageLoader.h"
#include "NPImageReader.h"
#include "NPImageReaderPVR.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"

namespace NPImageReaderTestCases {

using namespace imagetest;

namespace {

// Takes ints so that values above 127, such as 0xF8, can be written without a narrowing error. On
// platforms where char is signed they are stored as negative chars, which is why the comparison in
// DeliversTheImage casts back to uint8_t.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Zero times gives an empty string.
std::string Repeat(const std::string& unit, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// One 64-bit PVRTC word: modulation data, then colour data (little-endian).
std::string PvrtcWord(uint32_t modulation, uint32_t colours) {
    std::string out;
    Put32(out, modulation);
    Put32(out, colours);
    return out;
}

// One row of the table: a complete file held in memory and what its reader must deliver for it.
// Make fills the fields by position, so a change of their order here has to be repeated there.
struct Case {
    // The generator passed to INSTANTIATE_TEST_SUITE_P turns this into part of the test's name, so
    // it must be unique within its table and use only letters, digits or underscores.
    std::string name;
    // With its dot; it is appended to "x" to make the file name by which GetReader picks the
    // reader.
    std::string suffix;
    std::string file;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t levels;
    uint32_t faces;
    std::string pixels; // every face and level, as the buffer holds them
    int tolerance;      // per byte, for the lossy formats
};

// Lets a failing test print the row's name instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// The defaults fit a lossless file with one level and one face. The tolerance comes last, so the
// JPEG rows have to spell out levels and faces as 1, 1 before they can give it.
Case Make(std::string name, std::string suffix, std::string file, uint32_t format, uint32_t width,
          uint32_t height, std::string pixels, uint32_t levels = 1, uint32_t faces = 1, int tolerance = 0) {
    return Case{std::move(name), std::move(suffix), std::move(file), format, width, height, levels,
                faces,           std::move(pixels), tolerance};
}

// One row of two pixels, index 0 then index 1, with no alpha entries. Each call returns a fresh
// spec, so a caller can add transparency without changing what the other rows see.
PngSpec PaletteRedGreen() {
    PngSpec spec;
    spec.width = 2;
    spec.colorType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{255, 0, 0}, {0, 255, 0}};
    spec.rows = Bytes({0, 1});
    return spec;
}

// The table is built when the tests are registered, before SetUp of the fixture runs, so nothing
// in here may rely on NPImageLoader having been initialised. Several blocks change one spec step
// by step and push a row after each change, so the order of the statements within a block matters.
std::vector<Case> Cases() {
    using F = NPPixelFormat;
    std::vector<Case> cases;

    // ".xzd": the 32-byte header, then the rows as stored.
    cases.push_back(Make("XzdRgba8888", ".xzd", Xzd(4, 2, 1, Bytes({1, 2, 3, 4, 5, 6, 7, 8})), F::RGBA8888, 2,
                         1, Bytes({1, 2, 3, 4, 5, 6, 7, 8})));
    // The capital suffix also checks that GetReader finds the reader whatever the case of the
    // letters; the other formats have such rows too.
    cases.push_back(Make("XzdLuminance", ".XZD", Xzd(1, 3, 2, Bytes({1, 2, 3, 4, 5, 6})), F::L8, 3, 2,
                         Bytes({1, 2, 3, 4, 5, 6})));
    cases.push_back(Make("XzdRgba5551", ".xzd", Xzd(2, 1, 1, Bytes({0x3E, 0xF8})), F::RGBA5551, 1, 1,
                         Bytes({0x3E, 0xF8})));
    cases.push_back(Make("XzdRgb888", ".xzd", Xzd(3, 1, 2, Bytes({1, 2, 3, 4, 5, 6})), F::RGB888, 1, 2,
                         Bytes({1, 2, 3, 4, 5, 6})));

    // PNG: expansions by colour type and transparency chunk.
    {
        PngSpec spec = PaletteRedGreen();
        // One alpha entry for two colours: index 0 gets 0x80 and index 1, which has none, must
        // come out as 255.
        spec.paletteAlpha = {0x80};
        cases.push_back(Make("PngPaletteWithTransparency", ".png", Png(spec), F::RGBA8888, 2, 1,
                             Bytes({255, 0, 0, 0x80, 0, 255, 0, 255})));
        // Without alpha entries the same picture must have three channels, not four with a
        // constant alpha.
        cases.push_back(Make("PngPaletteWithoutTransparency", ".PNG", Png(PaletteRedGreen()), F::RGB888, 2, 1,
                             Bytes({255, 0, 0, 0, 255, 0})));
    }
    {
        PngSpec spec;
        spec.width = 3;
        spec.colorType = PNG_COLOR_TYPE_PALETTE;
        spec.depth = 2;
        spec.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
        // Two bits per index from the top of the byte: 00, 01, 10. The last two bits only fill up
        // the byte, as the row has three pixels.
        spec.rows = Bytes({0b00011000}); // indices 0, 1, 2
        cases.push_back(Make("PngPalette2Bit", ".png", Png(spec), F::RGB888, 3, 1,
                             Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90})));
    }
    {
        PngSpec spec;
        spec.width = 2;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        spec.rows = Bytes({0x10, 0xF0});
        cases.push_back(Make("PngGrey", ".png", Png(spec), F::L8, 2, 1, Bytes({0x10, 0xF0})));
    }
    {
        PngSpec spec;
        spec.width = 3;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        spec.depth = 1;
        // The top three bits 1, 0, 1 are the pixels, and 1 bit widens to 0 or 255. The other five
        // bits are padding and must not become pixels.
        spec.rows = Bytes({0b10100000});
        cases.push_back(Make("PngGrey1BitExpanded", ".png", Png(spec), F::L8, 3, 1, Bytes({255, 0, 255})));
    }
    {
        PngSpec spec;
        spec.width = 2;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        spec.depth = 4;
        spec.rows = Bytes({0x5F});
        spec.colourKey = true;
        // The key is given in the file's own 4-bit range and so matches the sample 5, not its
        // widened value 0x55. The byte 0x5F holds samples 5 and 15; times 17 they become 0x55 with
        // alpha 0 and 0xFF with alpha 255.
        spec.key.gray = 5;
        cases.push_back(
            Make("PngGreyWithTransparency", ".png", Png(spec), F::LA88, 2, 1, Bytes({0x55, 0, 0xFF, 255})));
    }
    {
        PngSpec spec;
        spec.width = 2;
        spec.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        spec.rows = Bytes({1, 2, 3, 4});
        cases.push_back(Make("PngGreyAlpha", ".png", Png(spec), F::LA88, 2, 1, Bytes({1, 2, 3, 4})));
    }
    {
        PngSpec spec;
        spec.width = 2;
        spec.rows = Bytes({1, 2, 3, 4, 5, 6});
        cases.push_back(Make("PngRgb", ".png", Png(spec), F::RGB888, 2, 1, Bytes({1, 2, 3, 4, 5, 6})));
        // The same pixels again, now with the first one's colour as the key. That pixel keeps its
        // colour 1, 2, 3 and gets alpha 0; the second differs from the key and gets 255.
        spec.colourKey = true;
        spec.key.red = 1;
        spec.key.green = 2;
        spec.key.blue = 3;
        cases.push_back(Make("PngRgbWithTransparency", ".png", Png(spec), F::RGBA8888, 2, 1,
                             Bytes({1, 2, 3, 0, 4, 5, 6, 255})));
    }
    {
        PngSpec spec;
        spec.width = 1;
        spec.height = 2;
        spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        spec.rows = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
        // Kept for the ".pzd" row, which puts 32 bytes in front of this very stream. They are not
        // a PNG signature, so a reader that started at byte 0 could not decode the file.
        const std::string png = Png(spec);
        cases.push_back(Make("PngRgba", ".png", png, F::RGBA8888, 1, 2, Bytes({1, 2, 3, 4, 5, 6, 7, 8})));
        // ".pzd": 32 bytes that are never looked at, then the PNG stream.
        cases.push_back(Make("PzdSkipsItsHeader", ".pzd", std::string(32, '\xA5') + png, F::RGBA8888, 1, 2,
                             Bytes({1, 2, 3, 4, 5, 6, 7, 8})));
    }
    {
        PngSpec spec;
        // 9 x 7 does not fit the 8 x 8 interlace pattern, so the passes differ in size: the first
        // holds 2 x 1 pixels (columns 0 and 8), the second just one (column 4). The expected bytes
        // are the rows in plain order, which shows that every pass landed in its place.
        spec.width = 9;
        spec.height = 7;
        spec.interlace = true;
        spec.rows = Picture(9, 7, 3);
        cases.push_back(Make("PngInterlaced", ".png", Png(spec), F::RGB888, 9, 7, spec.rows));
    }

    // BMP: rows padded to 4 bytes, bottom-up for a positive height, blue and red swapped.
    {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 2;
        // Three 24-bit pixels take 9 bytes, so each stored row has three zeros to reach 12. The
        // second stored row is the top one and comes out first, its first pixel 10, 11, 12 turned
        // into 12, 11, 10.
        spec.pixels =
            Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0});
        cases.push_back(Make("Bmp24BottomUp", ".bmp", Bmp(spec), F::RGB888, 3, 2,
                             Bytes({12, 11, 10, 15, 14, 13, 18, 17, 16, 3, 2, 1, 6, 5, 4, 9, 8, 7})));
        // The same bytes with a negative height: the first stored row is now the top one, and the
        // buffer must report a height of 2, not -2.
        spec.height = -2;
        cases.push_back(Make("Bmp24TopDown", ".BMP", Bmp(spec), F::RGB888, 3, 2,
                             Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16})));
    }
    {
        BmpSpec spec;
        spec.width = 1;
        spec.height = 2;
        spec.bits = 32;
        // A 32-bit row is a multiple of 4 bytes already and has no padding. The fourth bytes, 0
        // and 7, must not reach the output, where alpha is 255 for both pixels.
        spec.pixels = Bytes({1, 2, 3, 0, 4, 5, 6, 7});
        cases.push_back(Make("Bmp32AlphaOpaque", ".bmp", Bmp(spec), F::RGBA8888, 1, 2,
                             Bytes({6, 5, 4, 255, 3, 2, 1, 255})));
    }
    {
        // Three table entries; index 5 lies past them.
        BmpSpec spec;
        spec.width = 2;
        spec.height = 2;
        spec.bits = 8;
        spec.colorsUsed = 3;
        spec.table = Bytes({30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0});
        // The stored rows are 0, 1 and 2, 5, each padded from two bytes to four. The second is the
        // top row: index 2 gives 70, 80, 90, and index 5, which has no table entry, must give
        // black.
        spec.pixels = Bytes({0, 1, 0, 0, 2, 5, 0, 0});
        cases.push_back(Make("Bmp8Indexed", ".bmp", Bmp(spec), F::RGB888, 2, 2,
                             Bytes({70, 80, 90, 0, 0, 0, 10, 20, 30, 40, 50, 60})));
        // A longer information header sits between the first 40 bytes and the table; extra
        // bytes before the pixels are skipped by the data offset.
        spec.infoSize = 124;
        // 124 - 40 = 84 bytes. The filler here and in the gap differs from every colour and index
        // in use, so a table or pixels read from the wrong offset would change the result.
        spec.extraHeader = std::string(84, '\xEE');
        spec.gap = std::string(6, '\x77');
        cases.push_back(Make("Bmp8LongHeaderAndGap", ".bmp", Bmp(spec), F::RGB888, 2, 2,
                             Bytes({70, 80, 90, 0, 0, 0, 10, 20, 30, 40, 50, 60})));
    }
    {
        // Colours used 0 means 16 for 4 bits; high nibble first; the odd last index of a row
        // comes from the high nibble of a byte of its own.
        BmpSpec spec;
        spec.width = 3;
        spec.height = 1;
        spec.bits = 4;
        // Entry i is blue i, green 2i, red 3i, so index i shows as 3i, 2i, i and each output pixel
        // tells which index was read.
        for (int i = 0; i < 16; ++i) {
            PutBytes(spec.table,
                     {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i * 3), 0});
        }
        // Indices 1, 2, 3 and a spare low nibble F. If that nibble were taken for the third pixel,
        // the result would end in 45, 30, 15 instead of 9, 6, 3.
        spec.pixels = Bytes({0x12, 0x3F, 0, 0});
        cases.push_back(
            Make("Bmp4OddWidth", ".bmp", Bmp(spec), F::RGB888, 3, 1, Bytes({3, 2, 1, 6, 4, 2, 9, 6, 3})));
        // Nine 4-bit pixels take five bytes, padded to eight.
        spec.width = 9;
        spec.height = 2;
        // The ninth index is the high nibble of 0x10 or 0x20. The stored row of 2s is the top one,
        // so its colour 6, 4, 2 comes first.
        spec.pixels = Bytes({0x11, 0x11, 0x11, 0x11, 0x10, 0, 0, 0, 0x22, 0x22, 0x22, 0x22, 0x20, 0, 0, 0});
        cases.push_back(Make("Bmp4RowPadding", ".bmp", Bmp(spec), F::RGB888, 9, 2,
                             Repeat(Bytes({6, 4, 2}), 9) + Repeat(Bytes({3, 2, 1}), 9)));
    }

    // DDS: faces one after the other, each with its levels; bytes as stored.
    {
        DdsSpec spec;
        spec.width = 2;
        spec.height = 2;
        spec.mipmapCount = 2;
        spec.caps1 = 0x401008;
        // Level 0 is 2 x 2 pixels of 4 bytes, 16 in all, and level 1 is a single pixel of 4 more.
        spec.data = Repeat(Bytes({1, 2, 3, 4}), 4) + Bytes({9, 8, 7, 6});
        cases.push_back(Make("DdsMipmaps", ".dds", Dds(spec), F::RGBA8888, 2, 2, spec.data, 2));
    }
    {
        DdsSpec spec;
        spec.caps1 = 0x1008;
        spec.caps2 = 0x200 | 0xFC00;
        for (int face = 0; face < 6; ++face) {
            // Each face starts with its own number, so faces that are swapped, skipped or read
            // twice show up in the comparison.
            PutBytes(spec.data, {static_cast<uint8_t>(face), 1, 2, 3});
        }
        cases.push_back(Make("DdsCubeMap", ".DDS", Dds(spec), F::RGBA8888, 1, 1, spec.data, 1, 6));
    }
    {
        DdsSpec spec;
        spec.width = 4;
        spec.height = 2;
        spec.bits = 24;
        spec.mipmapCount = 0; // a full chain: 4 x 2, 2 x 1, 1 x 1
        // The height stops at 1 while the width goes on halving. The levels take 24 + 6 + 3 = 33
        // bytes, with no padding at the end of a row.
        spec.data = Picture(4, 2, 3) + Picture(2, 1, 3) + Picture(1, 1, 3);
        cases.push_back(Make("DdsFullChain", ".dds", Dds(spec), F::RGB888, 4, 2, spec.data, 3));
    }
    {
        DdsSpec spec;
        spec.width = 2;
        spec.bits = 8;
        spec.data = Bytes({7, 9});
        cases.push_back(Make("DdsLuminance", ".dds", Dds(spec), F::L8, 2, 1, spec.data));
        // Only the bit count and the data change; with 16 bits the same two pixels take four
        // bytes.
        spec.bits = 16;
        spec.data = Bytes({1, 2, 3, 4});
        cases.push_back(Make("Dds16Bit", ".dds", Dds(spec), F::RGBA4444, 2, 1, spec.data));
    }

    // PVR: uncompressed levels stored bottom row first, each with its own size.
    {
        const std::string level0 = Picture(4, 4, 4);
        const std::string level1 = Picture(2, 2, 4);
        const std::string level2 = Bytes({1, 2, 3, 4});
        // Reverses the order of the rows but not the bytes within them, copying from the last row
        // back to the first. The stride must divide the size exactly: the index is unsigned and
        // would wrap past zero instead of ending the loop.
        auto flip = [](const std::string& rows, size_t stride) {
            std::string out;
            for (size_t at = rows.size(); at > 0; at -= stride) {
                out += rows.substr(at - stride, stride);
            }
            return out;
        };
        // The levels are flipped one by one and stay in order, largest first. Their strides are 4
        // x 4 = 16 and 2 x 4 = 8 bytes; the last level is a single row and reads the same both
        // ways.
        cases.push_back(Make("PvrLevelsBottomUp", ".pvr", Pvr(18, 4, 4, 3, level0 + level1 + level2),
                             F::RGBA8888, 4, 4, flip(level0, 16) + flip(level1, 8) + level2, 3));
        // Two rows of one 2-byte pixel: the pixels change places while the two bytes of each keep
        // their order.
        cases.push_back(Make("PvrRgba4444", ".PVR", Pvr(16, 1, 2, 1, Bytes({1, 2, 3, 4})), F::RGBA4444, 1, 2,
                             Bytes({3, 4, 1, 2})));
        cases.push_back(
            Make("PvrRgba5551", ".pvr", Pvr(17, 1, 1, 1, Bytes({1, 2})), F::RGBA5551, 1, 1, Bytes({1, 2})));
        cases.push_back(Make("PvrRgb565", ".pvr", Pvr(19, 2, 1, 1, Bytes({1, 2, 3, 4})), F::RGB565, 2, 1,
                             Bytes({1, 2, 3, 4})));
        cases.push_back(Make("PvrRgb888", ".pvr", Pvr(21, 1, 2, 1, Bytes({1, 2, 3, 4, 5, 6})), F::RGB888, 1,
                             2, Bytes({4, 5, 6, 1, 2, 3})));
    }
    {
        // PVRTC at 4 bits per pixel, 8 x 8: four identical words with opaque red as colour A
        // and all modulation 0, so every pixel is colour A; the RGB variant has alpha 255.
        const std::string word = PvrtcWord(0, 0x8000u | (31u << 10));
        // The 4 x 8 = 32 bytes of words become 64 pixels of 4 bytes. Nothing here switches
        // decoding on, so the row relies on that being the reader's normal setting.
        cases.push_back(Make("PvrPvrtcDecoded", ".pvr", Pvr(25, 8, 8, 1, Repeat(word, 4)), F::RGBA8888, 8, 8,
                             Repeat(Bytes({255, 0, 0, 255}), 64)));
    }

    // JPEG: grey and colour sources both give RGBA with alpha 255.
    cases.push_back(Make("JpegGrey", ".jpg", Jpeg(16, 8, 1, std::string(16 * 8, '\x80')), F::RGBA8888, 16, 8,
                         Repeat(Bytes({128, 128, 128, 255}), 16 * 8), 1, 1, 1));
    // JPEG stores brightness and colour differences, and the rounding on the way there and back
    // can move each channel a little, hence a tolerance of 3. The picture is one flat block, so
    // there are no edges that could add larger errors.
    cases.push_back(Make("JpegColour", ".JPG", Jpeg(8, 8, 3, Repeat(Bytes({200, 100, 50}), 64)), F::RGBA8888,
                         8, 8, Repeat(Bytes({200, 100, 50, 255}), 64), 1, 1, 3));
    // The same picture stored in several scans must come out like the one above.
    cases.push_back(Make("JpegProgressive", ".jpg",
                         Jpeg(8, 8, 3, Repeat(Bytes({200, 100, 50}), 64), 95, true), F::RGBA8888, 8, 8,
                         Repeat(Bytes({200, 100, 50, 255}), 64), 1, 1, 3));

    // GIF: the first image only, alpha 255 even for its transparent index.
    {
        GifSpec spec;
        spec.width = 2;
        spec.height = 2;
        spec.globalMap = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        GifImage first;
        first.width = 2;
        first.height = 2;
        first.transparentIndex = 0;
        first.indices = Bytes({0, 1, 2, 3});
        GifImage second = first;
        // All white, so if the second image were drawn over the first, every pixel would change.
        second.indices = Bytes({3, 3, 3, 3});
        spec.images = {first, second};
        cases.push_back(Make("GifFirstImageTransparencyNotApplied", ".gif", Gif(spec), F::RGBA8888, 2, 2,
                             Bytes({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255})));
        // The global map is still in the file, so this also shows that an image's own map goes
        // before it.
        spec.images[0].localMap = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        cases.push_back(Make("GifLocalColourMap", ".GIF", Gif(spec), F::RGBA8888, 2, 2,
                             Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255})));
    }
    {
        // A 1 x 1 image at (1, 1) of a 3 x 2 screen: the rest is the background colour.
        GifSpec spec;
        spec.width = 3;
        spec.height = 2;
        spec.background = 1;
        spec.globalMap = {{255, 0, 0}, {0, 255, 0}};
        GifImage image;
        image.left = 1;
        image.top = 1;
        image.indices = Bytes({0});
        spec.images = {image};
        // Pixel (1, 1) of a screen 3 wide is number 1 x 3 + 1 = 4, so four background pixels come
        // before it and one after.
        cases.push_back(Make("GifImageInsideScreen", ".gif", Gif(spec), F::RGBA8888, 3, 2,
                             Repeat(Bytes({0, 255, 0, 255}), 4) + Bytes({255, 0, 0, 255, 0, 255, 0, 255})));
    }
    {
        // Built by hand: a 2 x 1 screen and image, no colour map at all, LZW codes (3 bits,
        // least significant first) clear, 0, 1, end.
        std::string gif = "GIF89a";
        PutBytes(gif, {2, 0, 1, 0, 0x00, 0, 0});
        PutBytes(gif, {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00});
        // A minimum code size of 2 makes 4 the clear code and 5 the end code. Packed from the
        // lowest bit, the codes 4, 0, 1, 5 give 4 + 0 x 8 + 1 x 64 + 5 x 512 = 0x0A44, stored low
        // byte first.
        PutBytes(gif, {2, 2, 0x44, 0x0A, 0, 0x3B});
        // With no map to look the indices up in, both pixels must be opaque black, although their
        // indices differ.
        cases.push_back(
            Make("GifWithoutColourMap", ".gif", gif, F::RGBA8888, 2, 1, Bytes({0, 0, 0, 255, 0, 0, 0, 255})));
    }
    return cases;
}

// Init has to come before the test body, which gets its reader through sInstance. Setting up and
// shutting down around each row keeps one row's loader from reaching the next.
class ImageReaderAccepts : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { NPImageLoader::Init(); }
    void TearDown() override { NPImageLoader::ShutDown(); }
};

TEST_P(ImageReaderAccepts, DeliversTheImage) {
    const Case& c = GetParam();
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("x" + c.suffix);
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<NPPixelBuffer> image = Decode(*reader, c.file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat().GetCode(), c.format);
    EXPECT_EQ(image->GetWidth(), c.width);
    EXPECT_EQ(image->GetHeight(), c.height);
    EXPECT_EQ(image->GetLevelCount(), c.levels);
    EXPECT_EQ(image->GetFaceCount(), c.faces);
    // Must hold before the loop below, which runs over the expected bytes and reads the buffer at
    // the same indices.
    ASSERT_EQ(image->GetDataSize(), c.pixels.size());
    const uint8_t* data = image->GetData();
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        // Both sides go through unsigned bytes; a plain char could turn 0xF0 into -16 and make
        // equal bytes look 256 apart.
        const int diff = std::abs(int(data[i]) - int(static_cast<uint8_t>(c.pixels[i])));
        // Strictly greater, so the message names the first of several equally bad bytes. For the
        // lossless formats the tolerance is 0 and a single differing byte fails the test.
        if (diff > worst) {
            worst = diff;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, c.tolerance) << "byte " << worstAt << " is " << int(data[worstAt]) << ", expected "
                                  << int(static_cast<uint8_t>(c.pixels[worstAt]));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageReaderAccepts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// ReadHead reads only the header and reports what ReadFile delivers; the readers of formats
// that need a decoder answer false without touching the stream.
struct HeadCase {
    std::string name;
    std::string suffix;
    std::string file;
    // When false the test ends after checking the result and the stream position, so the fields
    // below are not compared and are left at zero.
    bool answers;
    uint32_t width;
    uint32_t height;
    uint32_t format;
    uint32_t faces;
    // Whether there is more than one level; ReadHead reports no count.
    bool mipmaps;
};

std::ostream& operator<<(std::ostream& out, const HeadCase& c) {
    return out << c.name;
}

// The files ReadHead has to answer for are given no pixel data, so a reader that needed more than
// the header would fail here.
std::vector<HeadCase> HeadCases() {
    using F = NPPixelFormat;
    DdsSpec cube;
    cube.width = 4;
    cube.height = 4;
    cube.mipmapCount = 3;
    cube.caps1 = 0x401008;
    // The same value as 0x200 | 0xFC00 in the DdsCubeMap row; here too six faces are expected.
    cube.caps2 = 0xFE00;
    // Keeps caps1 from the cube while the level count drops to 1. The expected answer about
    // mipmaps changes from true to false, so it cannot be taken from caps1 alone.
    DdsSpec single = cube;
    single.caps2 = 0;
    single.mipmapCount = 1;
    BmpSpec bmp;
    bmp.width = 5;
    // The header's negative height must be reported as 3, and the 8-bit indices as RGB888, the
    // format they are expanded to.
    bmp.height = -3;
    bmp.bits = 8;
    const std::string png = Png(PaletteRedGreen());
    return {
        {"Xzd", ".xzd", Xzd(3, 640, 480, ""), true, 640, 480, F::RGB888, 1, false},
        {"BmpIndexed", ".bmp", Bmp(bmp), true, 5, 3, F::RGB888, 1, false},
        {"DdsCubeWithMipmaps", ".dds", Dds(cube), true, 4, 4, F::RGBA8888, 6, true},
        {"DdsOneLevel", ".dds", Dds(single), true, 4, 4, F::RGBA8888, 1, false},
        {"PvrLevels", ".pvr", Pvr(21, 8, 4, 2, ""), true, 8, 4, F::RGB888, 1, true},
        {"PvrOneLevel", ".pvr", Pvr(18, 8, 4, 1, ""), true, 8, 4, F::RGBA8888, 1, false},
        {"PvrPvrtcDecoded", ".pvr", Pvr(24, 16, 8, 1, "", 0xFF), true, 16, 8, F::RGBA8888, 1, false},
        {"Png", ".png", png, false, 0, 0, 0, 0, false},
        {"Pzd", ".pzd", std::string(32, '\0') + png, false, 0, 0, 0, 0, false},
        {"Jpeg", ".jpg", Jpeg(8, 8, 1, std::string(64, '\0')), false, 0, 0, 0, 0, false},
        {"Gif", ".gif",
         Gif(GifSpec{1, 1, 0, {{1, 2, 3}, {4, 5, 6}}, {GifImage{0, 0, 1, 1, {}, -1, Bytes({0})}}}), false, 0,
         0, 0, 0, false},
    };
}

class ImageReaderHead : public ::testing::TestWithParam<HeadCase> {
protected:
    void SetUp() override { NPImageLoader::Init(); }
    void TearDown() override { NPImageLoader::ShutDown(); }
};

TEST_P(ImageReaderHead, ReportsTheHeader) {
    const HeadCase& c = GetParam();
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("x" + c.suffix);
    ASSERT_NE(reader, nullptr);
    // The stream takes a pointer to writable memory and the table row is const. The copy is
    // declared before the stream and so outlives it.
    std::string copy = c.file;
    NPBinaryStream stream(static_cast<uint32_t>(copy.size()), &copy[0]);
    uint32_t width = 0, height = 0, faces = 0;
    NPPixelFormat format;
    bool mipmaps = false;
    ASSERT_EQ(reader->ReadHead(&stream, width, height, format, faces, mipmaps), c.answers);
    if (!c.answers) {
        EXPECT_EQ(stream.GetPosition(), 0u);
        return;
    }
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(format.GetCode(), c.format);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(mipmaps, c.mipmaps);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageReaderHead, ::testing::ValuesIn(HeadCases()),
                         [](const ::testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

// With a GL that samples PVRTC itself the data is delivered as stored, level by level.
TEST(ImageReaderPVR, DeliversPvrtcCompressedWhenAsked) {
    NPImageReaderPVR reader;
    // Two levels of 2 x 2 words with 8 bytes each: 2 x 4 x 8 = 64 bytes.
    std::string data;
    for (int i = 0; i < 64; ++i) {
        Put8(data, static_cast<uint32_t>(i * 7));
    }
    // The setting is static and so shared by every PVR reader in the program. It is put back right
    // after decoding, before the first ASSERT, because a failing ASSERT leaves the function and
    // later tests would then get compressed data.
    NPImageReaderPVR::SetDecodePVRTC(false);
    std::unique_ptr<NPPixelBuffer> image = Decode(reader, Pvr(25, 8, 8, 2, data, 0xFF));
    NPImageReaderPVR::SetDecodePVRTC(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat().GetCode(), uint32_t(NPPixelFormat::PVRTC_RGBA4));
    EXPECT_EQ(image->GetLevelCount(), 2u);
    ASSERT_EQ(image->GetDataSize(), data.size()); // 8 x 8 and 4 x 4, both one 2 x 2 word grid
    // Unlike the uncompressed levels, these must not be turned upside down: the words have to
    // arrive in the order of the file.
    EXPECT_EQ(0, memcmp(image->GetData(), data.data(), data.size()));
}

} // namespace

} // namespace NPImageReaderTestCases
