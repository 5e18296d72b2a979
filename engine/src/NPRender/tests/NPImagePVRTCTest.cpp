// PVRTC decoding against pixels worked out by hand from the format's description: colour
// unpacking, the bilinear upscale of the two low-resolution images, the modulation weights of
// both bit rates, the word order, and small levels.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "NPImageReaderPVR.h"
#include "NPImageTestImages.h"
#include "NPPVRTCDecoder.h"
#include "NPPixelBuffer.h"

namespace NPImagePVRTCTestCases {

using namespace imagetest;

namespace {

using Rgba = std::array<int, 4>;

// Colour data fields (bits 32 to 63 of a word): A in bits 1 to 15 of this value, B in 16 to 31.
uint32_t OpaqueA(uint32_t r5, uint32_t g5, uint32_t b4) {
    return 0x8000u | (r5 << 10) | (g5 << 5) | (b4 << 1);
}
uint32_t TranslucentA(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b3) {
    return (a3 << 12) | (r4 << 8) | (g4 << 4) | (b3 << 1);
}
uint32_t OpaqueB(uint32_t r5, uint32_t g5, uint32_t b5) {
    return (0x8000u | (r5 << 10) | (g5 << 5) | b5) << 16;
}
uint32_t TranslucentB(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b4) {
    return ((a3 << 12) | (r4 << 8) | (g4 << 4) | b4) << 16;
}
constexpr uint32_t kPunchThrough = 1; // the modulation flag, bit 32 of the word

const uint32_t kRedA = OpaqueA(31, 0, 0);
const uint32_t kBlueB = OpaqueB(0, 0, 31);
const uint32_t kBlackA = OpaqueA(0, 0, 0);

std::string Words(const std::vector<std::pair<uint32_t, uint32_t>>& words) {
    std::string out;
    for (const auto& w : words) {
        Put32(out, w.first);
        Put32(out, w.second);
    }
    return out;
}

std::string Same(uint32_t modulation, uint32_t colours, size_t count) {
    return Words(std::vector<std::pair<uint32_t, uint32_t>>(count, {modulation, colours}));
}

std::vector<uint8_t> Decode(const std::string& data, uint32_t w, uint32_t h, bool twoBit,
                            bool opaque = false) {
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(w, h, twoBit), data.size());
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0xCD);
    EXPECT_TRUE(NPPVRTCDecoder::DecodeLevel(reinterpret_cast<const uint8_t*>(data.data()), w, h, twoBit,
                                            opaque, out.data()));
    return out;
}

Rgba At(const std::vector<uint8_t>& image, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = &image[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// 4 bits per pixel, every pixel with the same two-bit value: the weight table of each mode.
struct WeightCase {
    uint32_t flag;
    uint32_t value;
    Rgba expected;
};

class PVRTCWeights4 : public ::testing::TestWithParam<WeightCase> {};

TEST_P(PVRTCWeights4, BlendRedToBlue) {
    const WeightCase& c = GetParam();
    const uint32_t modulation = c.value * 0x55555555u;
    const std::vector<uint8_t> image = Decode(Same(modulation, kRedA | kBlueB | c.flag, 4), 8, 8, false);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(At(image, 8, x, y), c.expected) << x << "," << y;
        }
    }
}

// Red 255 and blue 255 blended by w eighths of blue: red (255 x (8 - w)) / 8, blue (255 x w) / 8.
INSTANTIATE_TEST_SUITE_P(Modes, PVRTCWeights4,
                         ::testing::Values(WeightCase{0, 0, {255, 0, 0, 255}},
                                           WeightCase{0, 1, {159, 0, 95, 255}},
                                           WeightCase{0, 2, {95, 0, 159, 255}},
                                           WeightCase{0, 3, {0, 0, 255, 255}},
                                           WeightCase{kPunchThrough, 0, {255, 0, 0, 255}},
                                           WeightCase{kPunchThrough, 1, {127, 0, 127, 255}},
                                           WeightCase{kPunchThrough, 2, {127, 0, 127, 0}},
                                           WeightCase{kPunchThrough, 3, {0, 0, 255, 255}}));

// Translucent colours: 4-bit channels widen by repeating their top bit, 3-bit ones their top
// two, a 3-bit alpha gains a zero bit; a flat image shows each colour exactly.
TEST(PVRTCColours, TranslucentColoursWiden) {
    // A: alpha 5 -> 10 of 15, red 15 -> 31, green 8 -> 17, blue 3 -> 13 (of 31).
    // B: alpha 2 -> 4, red 1 -> 2, green 15 -> 31, blue 8 -> 17.
    const uint32_t colours = TranslucentA(5, 15, 8, 3) | TranslucentB(2, 1, 15, 8);
    // In 8 bits: c x 16 as 5.4 fixed point -> (s >> 1) + (s >> 6); alpha a x 16 -> s + (s >> 4).
    EXPECT_EQ(At(Decode(Same(0x00000000, colours, 4), 8, 8, false), 8, 3, 5), (Rgba{255, 140, 107, 170}));
    EXPECT_EQ(At(Decode(Same(0xFFFFFFFF, colours, 4), 8, 8, false), 8, 3, 5), (Rgba{16, 255, 140, 68}));
    // The RGB variants ignore alpha.
    EXPECT_EQ(At(Decode(Same(0x00000000, colours, 4), 8, 8, false, true), 8, 3, 5),
              (Rgba{255, 140, 107, 255}));
}

// One red word among black ones (2 x 2 words, word (0, 0) first): each pixel weighs the four
// word centres around it, (4 - dx) x (4 - dy) sixteenths each, wrapping around the edges.
TEST(PVRTCUpscale, BilinearAroundWordCentres) {
    const std::string data = Words({{0, kRedA}, {0, kBlackA}, {0, kBlackA}, {0, kBlackA}});
    const std::vector<uint8_t> image = Decode(data, 8, 8, false);
    struct Expect {
        uint32_t x, y;
        int red;
    };
    // 31 x weight = s; red = (s >> 1) + (s >> 6).
    for (const Expect& e : {Expect{2, 2, 255},  // the centre: 16 of 16
                            Expect{3, 2, 191},  // 12 of 16
                            Expect{2, 4, 127},  // 8 of 16
                            Expect{5, 2, 63},   // 4 of 16, from the right
                            Expect{0, 0, 63},   // 4 of 16, through the wrap
                            Expect{2, 6, 0},    // on the next centre row
                            Expect{6, 6, 0}}) { // on a black centre
        EXPECT_EQ(At(image, 8, e.x, e.y), (Rgba{e.red, 0, 0, 255})) << e.x << "," << e.y;
    }
}

// Words are stored in reflected Morton order: x and y bits interleaved (y lower) as far as
// the smaller side goes, the larger side's bits on top. A red word at one data index shows at
// exactly one word centre.
struct OrderCase {
    uint32_t width, height;
    size_t index;
    uint32_t wordX, wordY;
};

class PVRTCOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PVRTCOrder, WordLandsAtItsBlock) {
    const OrderCase& c = GetParam();
    const size_t words = static_cast<size_t>(c.width / 4) * (c.height / 4);
    std::vector<std::pair<uint32_t, uint32_t>> list(words, {0, kBlackA});
    list[c.index].second = kRedA;
    const std::vector<uint8_t> image = Decode(Words(list), c.width, c.height, false);
    for (uint32_t y = 0; y < c.height / 4; ++y) {
        for (uint32_t x = 0; x < c.width / 4; ++x) {
            const int red = (x == c.wordX && y == c.wordY) ? 255 : 0;
            EXPECT_EQ(At(image, c.width, 4 * x + 2, 4 * y + 2)[0], red) << "word " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PVRTCOrder,
                         ::testing::Values(OrderCase{64, 16, 54, 13, 2}, // X 1101, Y 10 -> 11 0110 = 54
                                           OrderCase{8, 32, 11, 1, 5},   // X 1, Y 101 -> 10 11 = 11
                                           OrderCase{16, 16, 6, 1, 2})); // X 01, Y 10 -> 0110 = 6

// 2 bits per pixel, flag clear: one bit a pixel picks A or B.
TEST(PVRTCTwoBit, OneBitModulation) {
    const std::vector<uint8_t> image = Decode(Same(0x0F0F0F0Fu, kRedA | kBlueB, 4), 16, 8, true);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const Rgba expected = (x % 8) < 4 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
            ASSERT_EQ(At(image, 16, x, y), expected) << x << "," << y;
        }
    }
}

// 2 bits per pixel, flag set: two-bit samples on a chequerboard (weights 0, 4, 4 punch-through,
// 8); the other squares average their neighbours: all four when bit 0 is clear, the vertical
// pair when bit 0 and bit 20 are set, the horizontal pair when only bit 0 is.
// The data below stores 11 in rows 0 and 2 and 00 in rows 1 and 3 of every word.
struct InterpolationCase {
    const char* name;
    uint32_t modulation;
    Rgba pendingInEvenRow; // pixel (1, 0)
    Rgba pendingInOddRow;  // pixel (0, 1)
};

std::ostream& operator<<(std::ostream& out, const InterpolationCase& c) {
    return out << c.name;
}

class PVRTCInterpolated : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(PVRTCInterpolated, MissingSamplesAverageTheirNeighbours) {
    const InterpolationCase& c = GetParam();
    const std::vector<uint8_t> image =
        Decode(Same(c.modulation, kRedA | kBlueB | kPunchThrough, 4), 16, 8, true);
    const Rgba blue{0, 0, 255, 255};
    const Rgba red{255, 0, 0, 255};
    EXPECT_EQ(At(image, 16, 0, 0), blue); // stored, one bit standing for 11
    EXPECT_EQ(At(image, 16, 1, 1), red);  // stored 00
    EXPECT_EQ(At(image, 16, 4, 2), blue); // stored, one bit when bit 0 is set
    EXPECT_EQ(At(image, 16, 1, 0), c.pendingInEvenRow);
    EXPECT_EQ(At(image, 16, 0, 1), c.pendingInOddRow);
    EXPECT_EQ(At(image, 16, 9, 4), c.pendingInEvenRow); // in the next word down and right
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PVRTCInterpolated,
    ::testing::Values(
        // (8 + 8 + 0 + 0 + 2) / 4 = 4 both ways.
        InterpolationCase{"FourNeighbours", 0x00FF00FEu, {127, 0, 127, 255}, {127, 0, 127, 255}},
        // Above row 0 is row 3 of the word above (00).
        InterpolationCase{"Vertical", 0x00FF00FFu, {255, 0, 0, 255}, {0, 0, 255, 255}},
        // Left of column 0 is column 15 of the word to the left.
        InterpolationCase{"Horizontal", 0x00EF00FFu, {0, 0, 255, 255}, {255, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<InterpolationCase>& info) { return info.param.name; });

TEST(PVRTCTwoBit, PunchThroughOnlyForStoredSamples) {
    // Every sample 10 except (0, 0), whose one bit is 1: stored squares weigh 4 with alpha 0,
    // the averaged ones weigh 4 with their alpha.
    const std::string data = Same(0xAAAAAAAAu, kRedA | kBlueB | kPunchThrough, 4);
    const std::vector<uint8_t> image = Decode(data, 16, 8, true);
    EXPECT_EQ(At(image, 16, 2, 0), (Rgba{127, 0, 127, 0}));
    EXPECT_EQ(At(image, 16, 3, 0), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(At(Decode(data, 16, 8, true, true), 16, 2, 0), (Rgba{127, 0, 127, 255}));
}

// A level smaller than the word grid is the top-left corner of the grid's image.
TEST(PVRTCLevels, SmallLevelIsTheTopLeftCorner) {
    const std::string data = Words({{0, kRedA}, {0, kBlackA}, {0, kBlackA}, {0, kBlackA}});
    const std::vector<uint8_t> full = Decode(data, 8, 8, false);
    const std::vector<uint8_t> small = Decode(data, 2, 2, false);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(At(small, 2, x, y), At(full, 8, x, y));
        }
    }
}

TEST(PVRTCLevels, LevelBytes) {
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(4, 4, false), 32u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(4, 4, true), 32u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(16, 16, false), 128u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(16, 16, true), 64u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(1, 64, true), 256u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(12, 8, false), 0u);
    EXPECT_EQ(NPPVRTCDecoder::LevelBytes(0, 8, false), 0u);
    std::vector<uint8_t> out(12 * 8 * 4, 0xCD);
    const std::string data(96, '\0');
    EXPECT_FALSE(NPPVRTCDecoder::DecodeLevel(reinterpret_cast<const uint8_t*>(data.data()), 12, 8, false,
                                             false, out.data()));
    EXPECT_EQ(out[0], 0xCD);
}

// Through the reader: each level decoded from its own words, with the size of the buffer's level.
TEST(PVRTCLevels, ReaderDecodesEveryLevel) {
    const std::string level0 = Same(0xFFFFFFFFu, kRedA | kBlueB, 4); // 8 x 8, all B
    const std::string level1 = Same(0, kBlackA | kBlueB, 4);         // 4 x 4, still 2 x 2 words, all A
    const std::string file = Pvr(25, 8, 8, 2, level0 + level1, 0xFF);
    NPImageReaderPVR reader;
    std::unique_ptr<NPPixelBuffer> image = imagetest::Decode(reader, file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetLevelCount(), 2u);
    EXPECT_EQ(image->GetFormat().GetCode(), uint32_t(NPPixelFormat::RGBA8888));
    const uint8_t* blue = (*image)(7, 7, 0);
    EXPECT_EQ((Rgba{blue[0], blue[1], blue[2], blue[3]}), (Rgba{0, 0, 255, 255}));
    const uint8_t* black = (*image)(3, 3, 1);
    EXPECT_EQ((Rgba{black[0], black[1], black[2], black[3]}), (Rgba{0, 0, 0, 255}));
}

} // namespace

} // namespace NPImagePVRTCTestCases
