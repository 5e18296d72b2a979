/*
 * Checks the way from a font file through the rasteriser to glyph records on a page texture,
 * including missing and broken fonts. The fixture replaces the global font list and opens the
 * texture table before a test, then puts both back, while the key and height tests call static
 * functions and need neither. Where a test compares two glyphs from the rasteriser, it copies the
 * values of the first before asking for the second, so it does not rely on an earlier result
 * staying intact.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GLTestContext.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFontCreatorFT.h"
#include "NPFontInfo.h"
#include "NPFontTextureSys.h"
#include "NPRender.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPFontGlyphTestCases {

namespace {

// A file that cannot be opened gives an empty string, which SetUp takes as the sign that the test
// font is absent.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A GL context, the texture table and a bundle whose system fonts are, by face number: 0 a real
// font, 1 a missing file, 2 a file that is no font.
class GlyphFixture : public ::testing::Test {
protected:
    // These are indexes into the font list that SetUp installs, so the order there must match.
    static constexpr uint32_t kGood = 0;
    static constexpr uint32_t kMissing = 1;
    static constexpr uint32_t kBroken = 2;

    void SetUp() override {
        // The context comes first because the texture table and the pages create GL textures.
        ASSERT_NE(testsupport::GLTestContext::Get(64, 64), nullptr);
        mFontBytes = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_FALSE(mFontBytes.empty()) << "the fonts-dejavu-core package provides the test font";
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Font/DejaVuSans.ttf", mFontBytes);
        // This file exists and can be read but holds no font, so it fails at a later point than
        // the missing one.
        mSandbox->Bundle().Write("Font/Broken.ttf", std::string(4096, 'x'));
        mSaved = NPConfig::mSysFontVec;
        NPConfig::mSysFontVec = {"Font/DejaVuSans.ttf", "Font/Missing.ttf", "Font/Broken.ttf"};
        NP2DSTextureCache::Init();
    }

    // Pages are locals of the test bodies, so they have already returned their textures when the
    // table shuts down here. The rasteriser goes before the sandbox that holds its font files.
    void TearDown() override {
        mCreator.reset();
        NP2DSTextureCache::ShutDown();
        NPConfig::mSysFontVec = mSaved;
        mSandbox.reset();
    }

    // Made on first use, so that a test can still change the font list or start a log capture
    // before the rasteriser exists.
    NPFontCreatorFT& Creator() {
        if (!mCreator) {
            mCreator = std::make_unique<NPFontCreatorFT>();
        }
        return *mCreator;
    }

    std::string mFontBytes;
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::unique_ptr<NPFontCreatorFT> mCreator;
    std::vector<std::string> mSaved;
};

// ---- Rasteriser -----------------------------------------------------------------------------

struct HeightCase {
    int32_t size;
    int32_t outline;
    // In 26.6 fixed point, where 64 units make one whole.
    int32_t height26_6;
};

class NPFontCharHeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(NPFontCharHeightTest, OutlineTakesSixtyFourthsOfAPoint) {
    const HeightCase c = GetParam();
    EXPECT_EQ(NPFontCreatorFT::GetCharHeight26_6(NPFontInfo(0, c.size, c.outline, 0)), c.height26_6);
}

// The plain sizes are size x 64: 12 gives 768 and 20 gives 1280. The outline then takes off two
// units per step: 768 - 2 x 2 = 764 and 1280 - 2 x 1 = 1278.
INSTANTIATE_TEST_SUITE_P(Sizes, NPFontCharHeightTest,
                         ::testing::Values(HeightCase{12, 0, 768}, HeightCase{12, 2, 764},
                                           HeightCase{20, 0, 1280}, HeightCase{20, 1, 1278}));

TEST(NPFontKeyTest, KeysSeparateFaceSizeAndOutline) {
    // Face, size and outline take a byte each from the top: 01, 0C (12) and 02. The low byte stays
    // 0.
    EXPECT_EQ(NPFontCreatorFT::GetFontKey(NPFontInfo(1, 12, 2, 0)), 0x010C0200u);
    // The glyph key packs tighter to make room for the character: face 1 from bit 28, size 0x0C
    // from bit 20, outline 2 from bit 16, and 0x41 in the low 16 bits.
    EXPECT_EQ(NPFontTextureSys::GetGlyphKey(NPFontInfo(1, 12, 2, 0), 0x41), 0x10C20041u);
    // A code above 0xFFFF overlaps the outline bits, as the key is defined.
    EXPECT_EQ(NPFontTextureSys::GetGlyphKey(NPFontInfo(0, 0, 0, 0), 0x1F600), 0x1F600u);
}

TEST_F(GlyphFixture, PlainGlyphIsCoverageWithWholePixelMetrics) {
    const NPFontInfo font(kGood, 12, 0, 0);
    EXPECT_GT(Creator().GetLineHeight(font), 12);
    EXPECT_GT(Creator().GetLineAscender(font), 0);
    const NPFontCreatorFT::FTInfo* a = Creator().CreateChar(font, 'A');
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->mWidth, 0);
    ASSERT_GT(a->mHeight, 0);
    EXPECT_GT(a->mAdvance, 0);
    EXPECT_GT(a->mBearingY, 0);
    // An 'A' has solid strokes and empty corners, so coverage must show both strong and zero
    // pixels. A bitmap filled evenly with one value would fail one of the two counts.
    int inked = 0;
    int blank = 0;
    for (int32_t i = 0; i < a->mWidth * a->mHeight; ++i) {
        inked += a->mGlyph[i] > 128;
        blank += a->mGlyph[i] == 0;
    }
    EXPECT_GT(inked, 0);
    EXPECT_GT(blank, 0);
}

TEST_F(GlyphFixture, MissingCharacterIsTheWhiteSquare) {
    const NPFontInfo font(kGood, 16, 0, 0);
    const NPFontCreatorFT::FTInfo* square = Creator().CreateChar(font, 0x25A1);
    ASSERT_NE(square, nullptr);
    // Copied into a string because the next CreateChar may reuse the buffer that the pointer
    // refers to.
    const std::string expected(reinterpret_cast<const char*>(square->mGlyph.get()),
                               static_cast<size_t>(square->mWidth * square->mHeight));
    const int32_t w = square->mWidth;
    const int32_t adv = square->mAdvance;
    const NPFontCreatorFT::FTInfo* missing = Creator().CreateChar(font, 0xE000); // private use
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->mWidth, w);
    EXPECT_EQ(missing->mAdvance, adv);
    // The heights are compared through the length: with equal widths, equal string sizes mean
    // equal heights.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(missing->mGlyph.get()),
                          static_cast<size_t>(missing->mWidth * missing->mHeight)),
              expected);
}

TEST_F(GlyphFixture, PlainSpaceIsBlankWithFreeTypesAdvance) {
    const NPFontCreatorFT::FTInfo* plain = Creator().CreateChar(NPFontInfo(kGood, 12, 0, 0), ' ');
    ASSERT_NE(plain, nullptr);
    // A product of 0 is enough here: one empty side already leaves no pixels to copy.
    EXPECT_EQ(plain->mWidth * plain->mHeight, 0);
    EXPECT_GT(plain->mAdvance, 0);
    EXPECT_LT(plain->mAdvance, plain->mLineHeight);
}

// An outlined blank is as wide as its own advance with the outline on both sides; it used to
// advance by a whole line height, which opened gaps of three or four spaces between words.
TEST_F(GlyphFixture, OutlinedSpaceAdvancesByItsOwnAdvancePlusTwiceTheOutline) {
    struct Case {
        int32_t size;
        int32_t outline;
    };
    // The expected advance is built from the plain space of the same size. At size 20 with outline
    // 3, a plain advance of n must become n + 6.
    for (const Case& c : {Case{12, 1}, Case{12, 2}, Case{20, 2}, Case{20, 3}, Case{40, 4}}) {
        const NPFontCreatorFT::FTInfo* plain = Creator().CreateChar(NPFontInfo(kGood, c.size, 0, 0), ' ');
        ASSERT_NE(plain, nullptr);
        // Read before the outlined glyph is requested, since that call may overwrite the plain
        // result.
        const int32_t own = plain->mAdvance;
        const NPFontCreatorFT::FTInfo* outlined =
            Creator().CreateChar(NPFontInfo(kGood, c.size, c.outline, 0), ' ');
        ASSERT_NE(outlined, nullptr);
        EXPECT_EQ(outlined->mWidth, 0) << c.size << "/" << c.outline;
        EXPECT_EQ(outlined->mHeight, 0) << c.size << "/" << c.outline;
        EXPECT_EQ(outlined->mBearingX, 0) << c.size << "/" << c.outline;
        EXPECT_EQ(outlined->mBearingY, 0) << c.size << "/" << c.outline;
        EXPECT_EQ(outlined->mAdvance, own + 2 * c.outline) << c.size << "/" << c.outline;
        EXPECT_LT(outlined->mAdvance, outlined->mLineHeight) << c.size << "/" << c.outline;
    }
}

TEST_F(GlyphFixture, OutlineSurroundsTheBody) {
    const int32_t o = 2;
    const NPFontCreatorFT::FTInfo* plain = Creator().CreateChar(NPFontInfo(kGood, 20, 0, 0), 'O');
    ASSERT_NE(plain, nullptr);
    const int32_t plainWidth = plain->mWidth;
    const NPFontCreatorFT::FTInfo* g = Creator().CreateChar(NPFontInfo(kGood, 20, o, 0), 'O');
    ASSERT_NE(g, nullptr);
    // With an outline of 2 the box must grow by at least 3 of the nominal 4 pixels. The spare
    // pixel allows for rounding and for the outlined body being set slightly smaller, as the
    // height test shows.
    EXPECT_GE(g->mWidth, plainWidth + 2 * o - 1);
    int solidBody = 0;
    for (int32_t i = 0; i < g->mWidth * g->mHeight; ++i) {
        if (g->mGlyph[i] == 255) {
            ++solidBody;
            // Where the body is solid the stroke bitmap must be solid too, so the outline is a
            // filled shape that lies under the body and not a hollow ring.
            EXPECT_EQ(g->mOutline[i], 255) << "pixel " << i;
        }
    }
    EXPECT_GT(solidBody, 0);
    // The stroke reaches the box's left and right columns, the body does not.
    int bodyEdge = 0;
    int strokeEdge = 0;
    for (int32_t y = 0; y < g->mHeight; ++y) {
        // Index y * mWidth is the first pixel of row y, so the loop walks down the left column.
        bodyEdge += g->mGlyph[y * g->mWidth] > 0;
        strokeEdge += g->mOutline[y * g->mWidth] > 0;
    }
    EXPECT_EQ(bodyEdge, 0);
    EXPECT_GT(strokeEdge, 0);
}

TEST_F(GlyphFixture, GlyphLargerThanTheBufferComesBackBlankWithItsAdvance) {
    // Plain and outlined glyphs are both tried, as either could overrun the buffer.
    for (int32_t outline : {0, 3}) {
        const NPFontCreatorFT::FTInfo* w = Creator().CreateChar(NPFontInfo(kGood, 300, outline, 0), 'W');
        // Not null: the font itself works, and the advance that comes with the blank bitmap keeps
        // the following text in place.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->mWidth, 0) << outline;
        EXPECT_EQ(w->mHeight, 0) << outline;
        EXPECT_GT(w->mAdvance, 300) << outline;
    }
}

TEST_F(GlyphFixture, MissingOrBrokenFontIsLoggedOnceAndGivesNoGlyphs) {
    testsupport::LogCapture log;
    // Face 7 lies beyond the three entries of the font list, a third way to have no font.
    for (uint32_t face : {kMissing, kBroken, 7u}) {
        for (int32_t outline : {0, 2}) {
            const NPFontInfo font(face, 12, outline, 0);
            EXPECT_EQ(Creator().CreateChar(font, 'A'), nullptr);
            EXPECT_EQ(Creator().GetLineHeight(font), 0);
            EXPECT_EQ(Creator().GetLineAscender(font), 0);
        }
    }
    EXPECT_TRUE(log.Contains("Font/Missing.ttf"));
    EXPECT_TRUE(log.Contains("Font/Broken.ttf"));
    // Three faces, two outlines and three calls make 18 failing requests, yet one line per face is
    // logged. The failure must therefore be remembered by face and not by outline.
    EXPECT_EQ(log.Lines().size(), 3u);
    // The good face still works beside them.
    EXPECT_NE(Creator().CreateChar(NPFontInfo(kGood, 12, 0, 0), 'A'), nullptr);
}

TEST_F(GlyphFixture, FontInTheUpdateFolderWins) {
    // The shipped file is broken; the downloaded replacement is a real font.
    NPConfig::mSysFontVec = {"Font/Broken.ttf"};
    // The first character of the folder constant is dropped to get a path relative to the
    // sandbox's home.
    mSandbox->Home().Write(std::string(R3A_UPDATE_FOLDER).substr(1) + "Font/Broken.ttf", mFontBytes);
    mSandbox->Home().Write(std::string(R3A_UPDATE_FOLDER).substr(1) + "Upgrade.list", "Font/Broken.ttf\n");
    // The list has to be read again after both files are written, and before the first call of
    // Creator() below opens the font.
    r3aFileReloadUpdateList();
    const NPFontCreatorFT::FTInfo* a = Creator().CreateChar(NPFontInfo(0, 12, 0, 0), 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->mWidth, 0);
}

// ---- Glyph pages ----------------------------------------------------------------------------

TEST_F(GlyphFixture, ShelfPackingBreaksRowsAtTheTallestGlyph) {
    NPFontTextureSys page(Creator());
    ASSERT_NE(page.GetTextureID(), NPFontTexture::kNoTexture);
    // Large enough for a whole page, so that each upload below has bytes for its full rectangle.
    const std::vector<uint8_t> bytes(1024 * 1024, 0x80);
    EXPECT_EQ(page.Upload(600, 10, bytes.data()), NPRect(0, 0, 600, 10));
    EXPECT_EQ(page.Upload(300, 40, bytes.data()), NPRect(600, 0, 900, 40));
    EXPECT_EQ(page.Upload(124, 7, bytes.data()), NPRect(900, 0, 1024, 7)); // exactly fills the row
    // The row above is full, so this one wraps. It starts at y = 40, the tallest of the heights
    // 10, 40 and 7, and its own height starts again from 0.
    EXPECT_EQ(page.Upload(200, 5, bytes.data()), NPRect(0, 40, 200, 45));
    // Neither wider than the page nor reaching past its bottom edge: nothing placed, nothing moved.
    EXPECT_EQ(page.Upload(1025, 1, bytes.data()), NPRect::Empty);
    // From y = 40 there are 1024 - 40 = 984 rows left, so 985 is one too many. The upload of 984
    // at the end fits exactly, which also proves that the refused ones left the cursor alone.
    EXPECT_EQ(page.Upload(10, 985, bytes.data()), NPRect::Empty);
    EXPECT_EQ(page.GetCursorX(), 200);
    EXPECT_EQ(page.GetCursorY(), 40);
    EXPECT_EQ(page.GetRowHeight(), 5);
    EXPECT_EQ(page.Upload(10, 984, bytes.data()), NPRect(200, 40, 210, 1024));
}

TEST_F(GlyphFixture, GlyphsLandOnThePageWithTheirOutlineBeside) {
    NPFontTextureSys page(Creator());
    // Taken after the page is made, so that creating its texture does not count as glyph bytes.
    const uint64_t before = NPRender::GetStats().bytesUploaded;
    const NPFontInfo plain(kGood, 12, 0, 0);
    NPFontTexture::CharInfo* a = page.AddCharInfo(plain, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mTextureID, page.GetTextureID());
    EXPECT_EQ(a->mChar, uint32_t('A'));
    EXPECT_EQ(a->mRect.left, 0);
    EXPECT_EQ(a->mRect.top, 0);
    EXPECT_GT(a->mRect.right, 0);
    // A plain glyph has one bitmap, and both rectangles point at it.
    EXPECT_EQ(a->mOutlineRect, a->mRect);
    const int32_t w = a->mRect.right;
    const int32_t h = a->mRect.bottom;
    // One byte per texel and a single upload. The rectangle starts at (0, 0), so its right and
    // bottom edges are the width and height.
    EXPECT_EQ(NPRender::GetStats().bytesUploaded - before, uint64_t(w * h));
    // The same pointer comes back, so the lookup finds the stored record and does not place the
    // glyph a second time.
    EXPECT_EQ(page.GetCharInfo(plain, 'A'), a);

    const NPFontInfo outlined(kGood, 12, 2, 0);
    NPFontTexture::CharInfo* b = page.AddCharInfo(outlined, 'A');
    ASSERT_NE(b, nullptr);
    const int32_t bw = b->mRect.right - b->mRect.left;
    // The packing cursor stood at the right edge of the first glyph, so the body starts there and
    // its outline follows directly.
    EXPECT_EQ(b->mRect.left, w);
    EXPECT_EQ(b->mOutlineRect.left, b->mRect.right);
    EXPECT_EQ(b->mOutlineRect.right - b->mOutlineRect.left, bw);
    EXPECT_EQ(b->mOutlineRect.bottom - b->mOutlineRect.top, b->mRect.bottom - b->mRect.top);

    // The same character at another size is a record of its own.
    ASSERT_NE(page.AddCharInfo(NPFontInfo(kGood, 13, 0, 0), 'A'), nullptr);
    // Size 12 plain, size 12 with outline 2, and size 13 plain.
    EXPECT_EQ(page.GetCharCount(), 3u);
}

TEST_F(GlyphFixture, FullPageAnswersNoneAndAFreshPageTakesTheGlyph) {
    NPFontTextureSys page(Creator());
    const std::vector<uint8_t> bytes(1024 * 1020, 0);
    // Leaves four rows at the bottom, too few for an 'A' of size 12. Because the page is no longer
    // empty, AddCharInfo must answer null for a full page and not store a glyph without texels.
    ASSERT_EQ(page.Upload(1024, 1020, bytes.data()), NPRect(0, 0, 1024, 1020));
    const NPFontInfo font(kGood, 12, 0, 0);
    EXPECT_EQ(page.AddCharInfo(font, 'A'), nullptr);
    // The refusal must leave no record behind, or later lookups would find an entry without a
    // place on this page.
    EXPECT_EQ(page.GetCharInfo(font, 'A'), nullptr);
    // Both pages are alive at once, so their textures must have different IDs.
    NPFontTextureSys fresh(Creator());
    NPFontTexture::CharInfo* a = fresh.AddCharInfo(font, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_NE(fresh.GetTextureID(), page.GetTextureID());
    EXPECT_EQ(a->mRect.left, 0);
}

TEST_F(GlyphFixture, MissingFontGivesARecordWithoutTexels) {
    testsupport::LogCapture log;
    NPFontTextureSys page(Creator());
    NPFontTexture::CharInfo* a = page.AddCharInfo(NPFontInfo(kMissing, 12, 0, 0), 'A');
    ASSERT_NE(a, nullptr); // a page answering none would mean "full" and open page after page
    EXPECT_EQ(a->mTextureID, NPFontTexture::kNoTexture);
    EXPECT_EQ(a->mRect, NPRect::Empty);
    EXPECT_EQ(a->mAdvance, 0);
    // The cursor has not moved: a glyph without a font takes no room on the page.
    EXPECT_EQ(page.GetCursorX(), 0);
}

} // namespace

} // namespace NPFontGlyphTestCases
