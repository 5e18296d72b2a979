#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Utils/tests/JpegTestDecode.h"
#include "NP2DSRenderStep.h"
#include "PhotoGLScene.h"
#include "ScreenShotUtil.h"

namespace ScreenShotUtilTestCases {

namespace {

using HalvornGame::ScreenShotUtil;

struct FinalCase {
    int w0, h0, maxW, maxH;
    int w, h;
};

class ScreenShotFinalSize : public ::testing::TestWithParam<FinalCase> {};

TEST_P(ScreenShotFinalSize, FromTheMaxima) {
    const FinalCase& c = GetParam();
    EXPECT_EQ(ScreenShotUtil::ComputeFinalRT(c.w0, c.h0, c.maxW, c.maxH), NPRect(0, 0, c.w, c.h));
}

INSTANTIATE_TEST_SUITE_P(Maxima, ScreenShotFinalSize,
                         ::testing::Values(FinalCase{64, 48, 64, 48, 64, 48},   // as large: copied
                                           FinalCase{64, 48, 100, 100, 64, 48}, // never enlarged
                                           FinalCase{64, 48, 32, 100, 32, 48},  // each side cut alone
                                           FinalCase{64, 48, 32, 0, 32, 24},    // height by the ratio
                                           FinalCase{64, 48, 100, -1, 64, 48},  //
                                           FinalCase{100, 30, 10, 0, 10, 3},    // 10 / 3.33 = 3.0
                                           FinalCase{64, 48, 0, 40, 0, 0},      // no maximum width
                                           FinalCase{64, 48, 0, 0, 0, 0}));

// 2 x 2 source a b / c d (one channel shown, all four alike) to 3 x 3: steps of half a pixel, the
// weights 4, 2, 1, 1 eighths without the fraction, neighbours clamped at the last row and column.
TEST(ScreenShotFilter, TwoByTwoToThreeByThreeByHand) {
    const uint8_t a = 80;
    const uint8_t b = 160;
    const uint8_t c = 8;
    const uint8_t d = 248;
    std::vector<uint8_t> src;
    for (uint8_t v : {a, b, c, d}) {
        src.insert(src.end(), {v, v, v, v});
    }
    std::vector<uint8_t> dst(3 * 3 * 4, 0xEE);
    ScreenShotUtil::FilterPixels(src.data(), 2, 2, dst.data(), 3, 3);
    const int top = (4 * a + 2 * b + c + d) >> 3; // (320 + 320 + 8 + 248) / 8 = 112
    const int topRight = (6 * b + 2 * d) >> 3;    // (960 + 496) / 8 = 182
    const int bottom = (5 * c + 3 * d) >> 3;      // (40 + 744) / 8 = 98
    const std::vector<int> want = {top, top, topRight, top, top, topRight, bottom, bottom, d};
    ASSERT_EQ(top, 112);
    ASSERT_EQ(topRight, 182);
    ASSERT_EQ(bottom, 98);
    for (int i = 0; i < 9; ++i) {
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(dst[static_cast<size_t>(i) * 4 + ch], want[static_cast<size_t>(i)]) << "pixel " << i;
        }
    }
}

struct FilterSizeCase {
    int w, h, dw, dh;
};

class ScreenShotFilterSizes : public ::testing::TestWithParam<FilterSizeCase> {};

// The weights sum to eight: a uniform source stays uniform at any size, one pixel wide or high
// included, and every destination pixel is written.
TEST_P(ScreenShotFilterSizes, UniformStaysUniform) {
    const FilterSizeCase& c = GetParam();
    std::vector<uint8_t> src(static_cast<size_t>(c.w) * c.h * 4);
    for (size_t i = 0; i < src.size(); i += 4) {
        src[i] = 17;
        src[i + 1] = 99;
        src[i + 2] = 201;
        src[i + 3] = 255;
    }
    std::vector<uint8_t> dst(static_cast<size_t>(c.dw) * c.dh * 4, 0);
    ScreenShotUtil::FilterPixels(src.data(), c.w, c.h, dst.data(), c.dw, c.dh);
    for (size_t i = 0; i < dst.size(); i += 4) {
        ASSERT_EQ((std::vector<int>{dst[i], dst[i + 1], dst[i + 2], dst[i + 3]}),
                  (std::vector<int>{17, 99, 201, 255}))
            << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShotFilterSizes,
                         ::testing::Values(FilterSizeCase{5, 4, 3, 2}, FilterSizeCase{64, 48, 32, 24},
                                           FilterSizeCase{3, 7, 1, 4}, FilterSizeCase{7, 3, 4, 1},
                                           FilterSizeCase{4, 4, 1, 1}, FilterSizeCase{1, 1, 3, 2},
                                           FilterSizeCase{1, 5, 1, 2}));

// A target one pixel wide or high samples position 0 with its neighbours, as the first column or
// row of any target does: source row 10 40 100 gives (4 x 10 + 2 x 40 + 10 + 40) / 8 = 21.
TEST(ScreenShotFilter, OnePixelTargetsSamplePositionZero) {
    std::vector<uint8_t> row;
    for (uint8_t v : {10, 40, 100}) {
        row.insert(row.end(), {v, v, v, v});
    }
    uint8_t one[4] = {};
    ScreenShotUtil::FilterPixels(row.data(), 3, 1, one, 1, 1);
    EXPECT_EQ(one[0], 21);
    // The same three pixels as a column, into a 1 x 2 target: rows 0 and 2 of the source.
    uint8_t column[8] = {};
    ScreenShotUtil::FilterPixels(row.data(), 1, 3, column, 1, 2);
    EXPECT_EQ(column[0], (4 * 10 + 2 * 10 + 40 + 40) >> 3);
    EXPECT_EQ(column[4], 100);
}

// The frame hook runs every drawn frame: asked for nothing, or for an empty rectangle, it reads
// nothing back and an empty request waits for a later frame.
TEST(ScreenShotHook, IdleHookReadsNoPixels) {
    ScreenShotUtil* shot = ScreenShotUtil::GetIns();
    ASSERT_EQ(shot, ScreenShotUtil::GetIns());
    ASSERT_FALSE(shot->IsRequested());
    const uint64_t reads = ScreenShotUtil::GetPixelReads();
    for (int frame = 0; frame < 100; ++frame) {
        shot->TryShotScreen2Jpg();
    }
    EXPECT_EQ(ScreenShotUtil::GetPixelReads(), reads);
    for (const NPRect& empty : {NPRect(10, 10, 10, 20), NPRect(10, 10, 20, 10), NPRect(30, 0, 20, 5)}) {
        shot->RequestShot(empty, 64, 64);
        shot->TryShotScreen2Jpg();
        EXPECT_TRUE(shot->IsRequested());
    }
    EXPECT_EQ(ScreenShotUtil::GetPixelReads(), reads);
    shot->CancelShot();
    EXPECT_FALSE(shot->IsRequested());
}

// The screen (the window's framebuffer) shows a 64 x 48 scene: blue, the top-left quarter red.
class ScreenShotScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mRenderer.Start(kW, kH));
        phototest::QuarterScene(kW, kH);
        NP2DSRenderStep::sInstance->RenderImmediate();
    }
    void TearDown() override { mRenderer.Stop(); }

    static constexpr uint32_t kW = 64;
    static constexpr uint32_t kH = 48;
    phototest::Renderer mRenderer;
};

struct ShotCase {
    const char* name;
    NPRect rect;
    int maxW, maxH;
    int w, h; // the picture
    bool topLeftRed;
    int reads; // read-backs
};

class ScreenShotScreenCases : public ScreenShotScreen, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenShotScreenCases, CapturesTheScreen) {
    const ShotCase& c = GetParam();
    ScreenShotUtil* shot = ScreenShotUtil::GetIns();
    const uint64_t reads = ScreenShotUtil::GetPixelReads();
    shot->RequestShot(c.rect, c.maxW, c.maxH);
    shot->TryShotScreen2Jpg();
    EXPECT_FALSE(shot->IsRequested());
    EXPECT_EQ(ScreenShotUtil::GetPixelReads(), reads + static_cast<uint64_t>(c.reads));
    EXPECT_EQ(shot->GetJpgWidth(), c.w);
    EXPECT_EQ(shot->GetJpgHeight(), c.h);
    if (c.w == 0) {
        EXPECT_EQ(shot->GetJpg().GetLength(), 0);
        return;
    }
    const jpegtest::Decoded picture =
        jpegtest::Decode(shot->GetJpg().GetData(), static_cast<size_t>(shot->GetJpg().GetLength()));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, static_cast<uint32_t>(c.w));
    EXPECT_EQ(picture.height, static_cast<uint32_t>(c.h));
    const int red = c.topLeftRed ? 255 : 0;
    EXPECT_NEAR(picture.At(0, 0, 0), red, 8);
    EXPECT_NEAR(picture.At(0, 0, 2), 255 - red, 8);
    // The bottom-right corner is blue in every case.
    EXPECT_NEAR(picture.At(picture.width - 1, picture.height - 1, 0), 0, 8);
    EXPECT_NEAR(picture.At(picture.width - 1, picture.height - 1, 2), 255, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScreenShotScreenCases,
    ::testing::Values(ShotCase{"WholeScreenCopied", {0, 0, 64, 48}, 64, 48, 64, 48, true, 1},
                      ShotCase{"WholeScreenResampled", {0, 0, 64, 48}, 48, 0, 48, 36, true, 1},
                      ShotCase{"LowerRightPart", {40, 30, 64, 48}, 100, 100, 24, 18, false, 1},
                      // Only the screen's own pixels are read.
                      ShotCase{"ReachingPastTheScreen", {-16, -16, 200, 200}, 200, 200, 64, 48, true, 1},
                      ShotCase{"OffTheScreen", {100, 100, 120, 120}, 64, 64, 0, 0, false, 0},
                      ShotCase{"NoMaximumWidth", {0, 0, 64, 48}, 0, 48, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace ScreenShotUtilTestCases
