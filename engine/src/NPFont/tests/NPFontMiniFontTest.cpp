// The rasteriser on a hand-built font whose glyphs lie on whole pixels, so bitmaps and metrics can
// be checked exactly; the same font is the seed of the font file fuzzer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NPConfig.h"
#include "NPFontCreatorFT.h"
#include "NPFontInfo.h"
#include "NPFontMiniFont.h"
#include "NPFontTestFixture.h"
#include "TestSupport.h"

namespace {

class NPFontMiniFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Font/Mini.ttf", fonttest::MiniFont());
        mSaved = NPConfig::mSysFontVec;
        NPConfig::mSysFontVec = {"Font/Mini.ttf"};
        mCreator = std::make_unique<NPFontCreatorFT>();
    }

    void TearDown() override {
        mCreator.reset();
        NPConfig::mSysFontVec = mSaved;
        mSandbox.reset();
    }

    // The bitmap as rows of '#' (full coverage), '.' (none) and '?' (anything else).
    static std::vector<std::string> Rows(const NPFontCreatorFT::FTInfo& g, const uint8_t* bytes) {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < g.mHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < g.mWidth; ++x) {
                const uint8_t v = bytes[y * g.mWidth + x];
                row += v == 255 ? '#' : v == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::vector<std::string> mSaved;
    std::unique_ptr<NPFontCreatorFT> mCreator;
};

TEST_F(NPFontMiniFontTest, PlainGlyphsArePixelExact) {
    const NPFontInfo font(0, 12, 0, 0);
    EXPECT_EQ(mCreator->GetLineHeight(font), 16);
    EXPECT_EQ(mCreator->GetLineAscender(font), 12);

    const NPFontCreatorFT::FTInfo* a = mCreator->CreateChar(font, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mWidth, 8);
    EXPECT_EQ(a->mHeight, 8);
    EXPECT_EQ(a->mBearingX, 2);
    EXPECT_EQ(a->mBearingY, 8);
    EXPECT_EQ(a->mAdvance, 12);
    EXPECT_EQ(Rows(*a, a->mGlyph.get()), std::vector<std::string>(8, "########"));

    // 'Z' is not in the font: the white square stands in.
    const NPFontCreatorFT::FTInfo* z = mCreator->CreateChar(font, 'Z');
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->mAdvance, 13);
    EXPECT_EQ(z->mBearingY, 12);
    std::vector<std::string> ring(12, "##........##");
    ring[0] = ring[1] = ring[10] = ring[11] = "############";
    EXPECT_EQ(Rows(*z, z->mGlyph.get()), ring);

    const NPFontCreatorFT::FTInfo* space = mCreator->CreateChar(font, ' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->mWidth * space->mHeight, 0);
    EXPECT_EQ(space->mAdvance, 8);
}

TEST_F(NPFontMiniFontTest, OutlineAddsTwiceItsWidthToLinesAndBlanks) {
    // At 24 points one pixel is 32 units: line 32, ascender 24, space 16.
    struct Case {
        int32_t size;
        int32_t outline;
        int32_t line;
        int32_t ascender;
        int32_t space;
    };
    for (const Case& c : {Case{12, 1, 18, 14, 10}, Case{12, 2, 20, 16, 12}, Case{12, 3, 22, 18, 14},
                          Case{24, 1, 34, 26, 18}, Case{24, 4, 40, 32, 24}}) {
        const NPFontInfo font(0, c.size, c.outline, 0);
        // The face is asked for 2 x outline / 64 point less, which the rounded metrics do not show.
        EXPECT_EQ(mCreator->GetLineHeight(font), c.line) << c.size << "/" << c.outline;
        EXPECT_EQ(mCreator->GetLineAscender(font), c.ascender) << c.size << "/" << c.outline;
        const NPFontCreatorFT::FTInfo* space = mCreator->CreateChar(font, ' ');
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->mWidth, 0) << c.size << "/" << c.outline;
        EXPECT_EQ(space->mAdvance, c.space) << c.size << "/" << c.outline;
    }
}

TEST_F(NPFontMiniFontTest, OutlinedSquareIsRingedByTheStroke) {
    const NPFontCreatorFT::FTInfo* a = mCreator->CreateChar(NPFontInfo(0, 12, 1, 0), 'A');
    ASSERT_NE(a, nullptr);
    // The stroke reaches one pixel beyond the 8 x 8 body on every side.
    EXPECT_EQ(a->mWidth, 10);
    EXPECT_EQ(a->mHeight, 10);
    EXPECT_EQ(a->mAdvance, 13); // 12 + outline
    EXPECT_EQ(a->mBearingY, 9); // 8 + outline
    const std::vector<std::string> body = Rows(*a, a->mGlyph.get());
    const std::vector<std::string> stroke = Rows(*a, a->mOutline.get());
    for (int32_t y = 2; y < 8; ++y) {
        EXPECT_EQ(body[y].substr(2, 6), "######") << y;
        EXPECT_EQ(body[y][0], '.') << y;
        EXPECT_NE(stroke[y][0], '.') << y;
        EXPECT_EQ(stroke[y].substr(2, 6), "######") << y;
    }
}

TEST_F(NPFontMiniFontTest, FuzzSeedIsThisFont) {
    const std::string seed = fonttest::ReadFile(fonttest::SourceRoot() +
                                                "/engine/src/NPFont/fuzz/corpus/fontfile_fuzzer/mini.ttf");
    EXPECT_EQ(seed, fonttest::MiniFont());
}

} // namespace
