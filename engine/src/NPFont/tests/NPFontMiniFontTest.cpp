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
#include "NPFontTextureSys.h"
#include "TestSupport.h"

namespace NPFontMiniFontTestCases {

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

// A page used in part: a glyph goes beside the last one, or onto a new row, unless the room left
// is short both ways (the page is full) or the glyph would reach past the page's bottom edge.
// The mini 'A' at 12 points is 8 x 8 pixels, with an outline of 1 two bitmaps of 10 x 10.
TEST_F(NPFontMiniFontTest, PartlyUsedPageTakesTheGlyphOrIsFull) {
    // The page is used by `used` full-width rows, then a row of rowW x rowH; none for a fresh page.
    struct Case {
        const char* name;
        int32_t used, rowW, rowH;
        int32_t outline;
        bool full;
        NPRect glyph, outlineRect;
    };
    const NPRect none;
    const Case cases[] = {
        {"fresh page", 0, 0, 0, 0, false, NPRect(0, 0, 8, 8), NPRect(0, 0, 8, 8)},
        {"room in the row", 990, 500, 10, 0, false, NPRect(500, 990, 508, 998), NPRect(500, 990, 508, 998)},
        {"narrow row, rows left", 990, 1020, 10, 0, false, NPRect(0, 1000, 8, 1008),
         NPRect(0, 1000, 8, 1008)},
        {"short both ways", 1000, 1020, 10, 0, true, none, none},
        {"would cross the bottom edge", 1020, 100, 2, 0, true, none, none},
        {"outline across a row break", 990, 1010, 10, 1, false, NPRect(1010, 990, 1020, 1000),
         NPRect(0, 1000, 10, 1010)},
        {"outline past the bottom edge", 1016, 100, 2, 1, true, none, none},
    };
    const std::vector<uint8_t> bytes(1024 * 1024, 0);
    for (const Case& c : cases) {
        NPFontTextureSys page(*mCreator);
        if (c.used > 0) {
            ASSERT_NE(page.Upload(1024, c.used, bytes.data()), NPRect::Empty) << c.name;
            ASSERT_NE(page.Upload(c.rowW, c.rowH, bytes.data()), NPRect::Empty) << c.name;
        }
        const int32_t x = page.GetCursorX();
        const int32_t y = page.GetCursorY();
        const NPFontInfo font(0, 12, c.outline, 0);
        NPFontTexture::CharInfo* g = page.AddCharInfo(font, 'A');
        if (c.full) {
            EXPECT_EQ(g, nullptr) << c.name;
            EXPECT_EQ(page.GetCharInfo(font, 'A'), nullptr) << c.name;
            EXPECT_EQ(page.GetCursorX(), x) << c.name; // nothing placed
            EXPECT_EQ(page.GetCursorY(), y) << c.name;
            continue;
        }
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_EQ(g->mRect, c.glyph) << c.name;
        EXPECT_EQ(g->mOutlineRect, c.outlineRect) << c.name;
    }
}

TEST_F(NPFontMiniFontTest, FuzzSeedIsThisFont) {
    const std::string seed = fonttest::ReadFile(fonttest::SourceRoot() +
                                                "/engine/src/NPFont/fuzz/corpus/fontfile_fuzzer/mini.ttf");
    EXPECT_EQ(seed, fonttest::MiniFont());
}

} // namespace

} // namespace NPFontMiniFontTestCases
