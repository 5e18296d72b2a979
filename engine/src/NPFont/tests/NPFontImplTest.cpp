// The text renderer on a real system font: measuring with real glyph advances, alignment, and the
// glyph passes it records into a render pool (outline, shadow, glyph, underline).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderPool.h"
#include "NP2DSTextureCache.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPFontMiniFont.h"
#include "NPFontTestFixture.h"

namespace NPFontImplTestCases {

namespace {

using fonttest::FontFixture;
using Elem = NP2DSRenderPool::RenderElem;

const NPFontInfo kFont(0, 20, 0, 0);
const NPRect kRect(10, 20, 210, 120);

class NPFontImplTest : public FontFixture {
protected:
    // Records what drawing puts out instead of queueing it.
    std::vector<Elem> Record(const std::function<void()>& draw) {
        NP2DSRenderUtil::sInstance->SetRenderPool(&mPool);
        draw();
        NP2DSRenderUtil::sInstance->SetRenderPool(nullptr);
        std::vector<Elem> out;
        for (uint32_t i = 0; i < mPool.GetElementCount(); ++i) {
            out.push_back(mPool.GetElement(i));
        }
        mPool.DelElement();
        return out;
    }
    NP2DSRenderPool mPool;
};

TEST_F(NPFontImplTest, SpacingAtTheAdapterScaleAndAfterATrailingNewline) {
    NPConfig::mAdapterScaleValue = 1.5f;
    NPFontDraw draw;
    draw.mHorzGrap = 2; // 3 pixels at 1.5
    const int32_t glyphs = Advance(kFont, L'A') + Advance(kFont, L'B');
    EXPECT_EQ(mFont->MearsureSizeW(L"AB", kFont, draw), glyphs + 3);
    EXPECT_EQ(mFont->MearsureSizeW(L"AB\n", kFont, draw), glyphs + 6);
    // Truncated toward zero on both sides of zero.
    draw.mHorzGrap = 3;
    EXPECT_EQ(NPFontImpl::Spacing(draw), 4);
    draw.mHorzGrap = -3;
    EXPECT_EQ(NPFontImpl::Spacing(draw), -4);
}

TEST_F(NPFontImplTest, HeightCountsLinesOfTheWrappedLayout) {
    const NPFontDraw draw;
    const int32_t step = mFont->LineStep(kFont, draw);
    ASSERT_GT(step, 0);
    struct Case {
        const wchar_t* text;
        int32_t lines;
    };
    for (const Case& c : {Case{L"A\n", 1}, Case{L"A\nB", 2}, Case{L"", 0}, Case{L"\n\n\n", 3}}) {
        EXPECT_EQ(mFont->MearsureSizeH(c.text, kFont, draw, kRect, false), c.lines * step) << c.lines;
    }
    EXPECT_EQ(mFont->MearsureSizeH(L"", kFont, draw, kRect, true), step);
    EXPECT_EQ(mFont->MearsureSizeH(L"A", kFont, draw, NPRect(10, 10, 10, 50), false), 0);
    NPFontDraw gapped;
    gapped.mVertGrap = 5;
    EXPECT_EQ(mFont->MearsureSizeH(L"A\nB", kFont, gapped, kRect, false), 2 * (step + 5));
}

TEST_F(NPFontImplTest, AlignmentCodesPlaceOneLineBothWays) {
    const NPFontDraw draw;
    const int32_t w = mFont->MearsureSizeW(L"Hi", kFont, draw);
    const int32_t l = mFont->LineStep(kFont, draw);
    const int32_t room = kRect.right - kRect.left;
    const int32_t lefts[3] = {kRect.left, kRect.left + (room - w) / 2, kRect.right - w};
    const int32_t tops[3] = {kRect.top, kRect.top + (kRect.bottom - kRect.top - l) / 2, kRect.bottom - l};
    for (uint8_t code = 0; code <= 9; ++code) {
        const uint8_t eff = code > 8 ? 0 : code;
        const NPRect want(lefts[eff % 3], tops[eff / 3], lefts[eff % 3] + w, tops[eff / 3] + l);
        const NPRect got = mFont->MearsureRect(L"Hi", kFont, draw, kRect, false, code);
        EXPECT_EQ(got, want) << "code " << int(code) << ": " << got.left << "," << got.top << "," << got.right
                             << "," << got.bottom;
    }
}

TEST_F(NPFontImplTest, AlignmentOfWrappedTextKeepsTheFullWidth) {
    const NPFontDraw draw;
    const std::wstring text = L"one two three four five six seven";
    const NPRect narrow(10, 20, 90, 220);
    const int32_t h = mFont->MearsureSizeH(text, kFont, draw, narrow, false);
    ASSERT_GT(h, 2 * mFont->LineStep(kFont, draw));
    struct Case {
        uint8_t code;
        int32_t top;
    };
    for (const Case& c : {Case{2, 20}, Case{4, 20 + (200 - h) / 2}, Case{6, 220 - h}, Case{8, 220 - h}}) {
        EXPECT_EQ(mFont->MearsureRect(text, kFont, draw, narrow, false, c.code),
                  NPRect(10, c.top, 90, c.top + h))
            << int(c.code);
    }
    // The single-line flag keeps even a long text on one aligned line.
    const int32_t w = mFont->MearsureSizeW(text, kFont, draw);
    EXPECT_EQ(mFont->MearsureRect(text, kFont, draw, narrow, true, 2).left, 90 - w);
}

TEST_F(NPFontImplTest, ShadowCopiesThenGlyph) {
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagShadow;
    draw.mShadowWidth = 2;
    draw.mShadowColor = NPColor(0, 0, 1, 1);
    draw.mNormalColor = NPColor(1, 1, 1, 1);
    const NPFontImpl::CharInfo* g = mFont->GetCharInfo(kFont, L'A');
    ASSERT_NE(g, nullptr);
    const float gx = 40.0f + static_cast<float>(g->mBearingX);
    const float gy = 50.0f - static_cast<float>(g->mBearingY) + static_cast<float>(mFont->Ascender(kFont));
    NPVector2 pen;
    const std::vector<Elem> elems =
        Record([&] { pen = mFont->DrawLine(L"A", kFont, draw, NPVector2(40, 50)); });
    ASSERT_EQ(elems.size(), 3u);
    const float dx[3] = {1, 2, 0};
    const uint8_t blue[3] = {255, 255, 255};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(elems[i].vertices[0].x, gx + dx[i]) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[0].y, gy + dx[i]) << i;
        EXPECT_EQ(elems[i].kind, NP2DSRenderPool::kBlendedQuad);
        EXPECT_EQ(elems[i].texMode, 3u);
        EXPECT_EQ(elems[i].vertices[0].b, blue[i]);
        EXPECT_EQ(elems[i].vertices[0].r, i == 2 ? 255 : 0) << i;
    }
    EXPECT_FLOAT_EQ(pen.x, 40.0f + static_cast<float>(g->mAdvance));
    EXPECT_FLOAT_EQ(pen.y, 50.0f);
}

TEST_F(NPFontImplTest, ShadowDirections) {
    struct Case {
        uint32_t orien;
        float x, y;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 2, -2}, Case{2, -2, 2}, Case{3, -2, -2}, Case{4, -2, 0},
                          Case{5, 0, -2}, Case{6, 2, 0}, Case{7, 0, 2}, Case{8, 0, 0}}) {
        const NPVector2 d = NPFontImpl::ShadowOffset(c.orien, 2);
        EXPECT_EQ(d.x, c.x) << c.orien;
        EXPECT_EQ(d.y, c.y) << c.orien;
    }
}

TEST_F(NPFontImplTest, OutlineGlyphFirstInStrokeColourThenUnderline) {
    const NPFontInfo outlined(0, 20, 2, 0);
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagUnderline;
    draw.mStrokeColor = NPColor(1, 0, 0, 1);
    const NPFontImpl::CharInfo* g = mFont->GetCharInfo(outlined, L'A');
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->mOutlineRect, g->mRect);
    NPVector2 pen;
    const std::vector<Elem> elems =
        Record([&] { pen = mFont->DrawLine(L"A", outlined, draw, NPVector2(40, 50)); });
    ASSERT_EQ(elems.size(), 3u);
    const float page = 1024.0f;
    EXPECT_FLOAT_EQ(elems[0].vertices[0].u, static_cast<float>(g->mOutlineRect.left) / page);
    EXPECT_EQ(elems[0].vertices[0].r, 255);
    EXPECT_EQ(elems[0].vertices[0].g, 0);
    EXPECT_EQ(elems[0].texMode, 3u);
    EXPECT_FLOAT_EQ(elems[1].vertices[0].u, static_cast<float>(g->mRect.left) / page);
    EXPECT_EQ(elems[1].vertices[0].g, 255);
    // The underline: one pixel high at the font size below the line's top, as long as the pen moved.
    EXPECT_EQ(elems[2].texMode, NP2DSRenderUtil::kTexModeColor);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : elems[2].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, 40.0f);
    EXPECT_FLOAT_EQ(maxX, pen.x);
    EXPECT_FLOAT_EQ(minY, 70.0f);
    EXPECT_FLOAT_EQ(maxY, 71.0f);
}

TEST_F(NPFontImplTest, DrawTextReturnsThePenAfterTheText) {
    const NPFontDraw draw;
    const float l = static_cast<float>(mFont->LineStep(kFont, draw));
    const float a = static_cast<float>(Advance(kFont, L'A'));
    const float b = static_cast<float>(Advance(kFont, L'B'));
    const NPRect rect(10, 20, 10 + static_cast<int32_t>(a + b) + 1, 400);
    struct Case {
        const wchar_t* text;
        bool single;
        bool fromPos;
        NPVector2 pen;
    };
    const Case cases[] = {
        {L"AB", true, false, NPVector2(10 + a + b, 20)},
        {L"AB A", false, false, NPVector2(10 + a, 20 + l)}, // wraps at the space; line 2 starts at A
        {L"AB\n", false, false, NPVector2(10, 20 + l)},     // a closed line leaves the pen on the next one
        {L"B", false, true, NPVector2(10 + a + b, 30)},     // continued after A at (10 + a, 30)
        {L"", false, false, NPVector2(5, 6)},               // nothing to draw: the position comes back
    };
    for (const Case& c : cases) {
        const NPVector2 start = c.fromPos ? NPVector2(10 + a, 30) : NPVector2(5, 6);
        NPVector2 pen;
        Record([&] { pen = mFont->DrawTextW(c.text, kFont, draw, rect, c.single, c.fromPos, start); });
        EXPECT_FLOAT_EQ(pen.x, c.pen.x) << std::string(c.text, c.text + std::wcslen(c.text));
        EXPECT_FLOAT_EQ(pen.y, c.pen.y) << std::string(c.text, c.text + std::wcslen(c.text));
    }
}

TEST_F(NPFontImplTest, EmptyFontListMeasuresAndDrawsNothing) {
    NPConfig::mSysFontVec.clear();
    const NPFontDraw draw;
    EXPECT_EQ(mFont->MearsureSizeW(L"AB", kFont, draw), 0);
    EXPECT_EQ(mFont->MearsureSizeH(L"AB", kFont, draw, kRect, true), 0);
    EXPECT_EQ(mFont->MearsureRect(L"AB", kFont, draw, kRect, false, 4), NPRect::Empty);
    EXPECT_EQ(mFont->GetWidthText(L"AB", kFont, draw, 100), L"");
    NPVector2 pen;
    EXPECT_TRUE(Record([&] {
                    pen = mFont->DrawTextW(L"AB", kFont, draw, kRect, false, true, NPVector2(3, 4));
                }).empty());
    EXPECT_EQ(pen, NPVector2(3, 4));
}

// ---- Glyph pages ----------------------------------------------------------------------------

// Large glyphs fill the first page until it answers full; the glyph that did not fit opens a
// second page at its top-left corner. Glyphs stay on the page that took them, and new ones go to
// the last page only, even where the first still has a gap.
TEST_F(NPFontImplTest, FullPageHandsOverToANewPage) {
    mSandbox->Bundle().Write("Font/Mini.ttf", fonttest::MiniFont());
    NPConfig::mSysFontVec.push_back("Font/Mini.ttf");
    const uint32_t mini = 1;
    std::vector<NPFontImpl::CharInfo*> first;
    NPFontImpl::CharInfo* opener = nullptr;
    // The mini 'A' is a square of two thirds of the size in pixels: 133 at 200 points.
    for (int32_t size = 200; size < 256 && opener == nullptr; ++size) {
        NPFontImpl::CharInfo* g = mFont->GetCharInfo(NPFontInfo(mini, size, 0, 0), L'A');
        ASSERT_NE(g, nullptr) << size;
        if (mFont->GetSysPageCount() == 2) {
            opener = g;
        } else {
            first.push_back(g);
        }
    }
    ASSERT_NE(opener, nullptr);
    ASSERT_GT(first.size(), 20u);
    const uint32_t page1 = first.front()->mTextureID;
    ASSERT_NE(page1, NPFontTexture::kNoTexture);
    for (const NPFontImpl::CharInfo* g : first) {
        EXPECT_EQ(g->mTextureID, page1);
        EXPECT_GE(g->mRect.left, 0);
        EXPECT_LE(g->mRect.right, 1024);
        EXPECT_LE(g->mRect.bottom, 1024);
    }
    EXPECT_NE(opener->mTextureID, page1);
    EXPECT_NE(opener->mTextureID, NPFontTexture::kNoTexture);
    EXPECT_EQ(opener->mRect.left, 0);
    EXPECT_EQ(opener->mRect.top, 0);

    // Found again where it was made, not rasterised anew.
    EXPECT_EQ(mFont->GetCharInfo(NPFontInfo(mini, 200, 0, 0), L'A'), first.front());
    // A small glyph would still fit the first page's last row, but the last page takes it.
    NPFontImpl::CharInfo* small = mFont->GetCharInfo(NPFontInfo(mini, 12, 0, 0), L'A');
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->mTextureID, opener->mTextureID);
    EXPECT_EQ(small->mRect, NPRect(opener->mRect.right, 0, opener->mRect.right + 8, 8));
    EXPECT_EQ(mFont->GetSysPageCount(), 2u);
}

// The first page made ahead, with the face opened, is the page the first glyph lands on: that
// glyph makes no texture of its own. Once a page exists, making one ahead does nothing.
TEST_F(NPFontImplTest, TheFirstPageMadeAheadTakesTheFirstGlyph) {
    const auto texturesInUse = [] {
        std::set<uint32_t> ids;
        const NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
        for (uint32_t id = 0; id < cache->GetSlotCount(); ++id) {
            if (cache->IsIDInUse(id)) {
                ids.insert(id);
            }
        }
        return ids;
    };
    const std::set<uint32_t> before = texturesInUse();
    mFont->PrepareFirstSysPage(0);
    const std::set<uint32_t> prepared = texturesInUse();
    ASSERT_EQ(prepared.size(), before.size() + 1);
    EXPECT_EQ(mFont->GetSysPageCount(), 0u) << "no empty page is listed";
    const NPFontImpl::CharInfo* a = mFont->GetCharInfo(NPFontInfo(0, 30, 0, 0), L'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(prepared.count(a->mTextureID), 1u);
    EXPECT_EQ(before.count(a->mTextureID), 0u);
    EXPECT_EQ(texturesInUse(), prepared);
    EXPECT_EQ(mFont->GetSysPageCount(), 1u);
    mFont->PrepareFirstSysPage(0);
    EXPECT_EQ(texturesInUse(), prepared);
    EXPECT_EQ(mFont->GetSysPageCount(), 1u);
}

// A font's first digit brings the other nine onto the page before itself, in order; a letter
// comes alone, and a digit met later is found, not rasterised again.
TEST_F(NPFontImplTest, TheFirstDigitOfAFontBringsTheOtherNine) {
    const NPFontInfo font(0, 30, 0, 0);
    const NPFontImpl::CharInfo* a = mFont->GetCharInfo(font, L'A');
    ASSERT_NE(a, nullptr);
    const NPFontImpl::CharInfo* b = mFont->GetCharInfo(font, L'B');
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b->mRect.left, a->mRect.right);
    const NPFontImpl::CharInfo* five = mFont->GetCharInfo(font, L'5');
    ASSERT_NE(five, nullptr);
    std::vector<const NPFontImpl::CharInfo*> digits;
    for (wchar_t d = L'0'; d <= L'9'; ++d) {
        digits.push_back(mFont->GetCharInfo(font, d));
        ASSERT_NE(digits.back(), nullptr);
        EXPECT_EQ(digits.back()->mTextureID, a->mTextureID);
    }
    EXPECT_EQ(digits[5], five);
    EXPECT_GE(digits[0]->mRect.left, b->mRect.right);
    for (size_t d = 1; d < digits.size(); ++d) {
        if (d != 5 && d != 6) {
            EXPECT_GT(digits[d]->mRect.left, digits[d - 1]->mRect.left) << d;
        }
    }
    EXPECT_GT(five->mRect.left, digits[9]->mRect.left);
    // Another size is another font: its digits come with its own first one.
    const NPFontImpl::CharInfo* small = mFont->GetCharInfo(NPFontInfo(0, 12, 0, 0), L'1');
    ASSERT_NE(small, nullptr);
    EXPECT_GT(small->mRect.left, mFont->GetCharInfo(NPFontInfo(0, 12, 0, 0), L'9')->mRect.left);
}

// ---- Transformed and scaled lines -------------------------------------------------------------

NPMatrix4x4 Affine(float m0, float m1, float m4, float m5, float tx, float ty) {
    NPMatrix4x4 m = NPMatrix4x4::Identity;
    m.m[0] = m0;
    m.m[1] = m1;
    m.m[4] = m4;
    m.m[5] = m5;
    m.m[12] = tx;
    m.m[13] = ty;
    return m;
}

NPVector2 Apply(const NPMatrix4x4& m, float x, float y) {
    return NPVector2(m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]);
}

// A system glyph is sampled as it is stored unless the matrix scales it along x or y; only the
// diagonal is looked at, so a quarter turn (diagonal 0) counts as scaled.
TEST_F(NPFontImplTest, TransformedLineFiltersOnlyWhenTheMatrixScales) {
    struct Case {
        const char* name;
        NPMatrix4x4 m;
        uint32_t filter;
    };
    const Case cases[] = {
        {"identity", NPMatrix4x4::Identity, 0},           {"moved", Affine(1, 0, 0, 1, 30, -5), 0},
        {"wider", Affine(2, 0, 0, 1, 0, 0), 1},           {"flatter", Affine(1, 0, 0, 0.5f, 0, 0), 1},
        {"quarter turn", Affine(0, 1, -1, 0, 200, 0), 1},
    };
    const NPFontDraw draw;
    const NPFontImpl::CharInfo* g = mFont->GetCharInfo(kFont, L'A');
    ASSERT_NE(g, nullptr);
    const float gx = 40.0f + static_cast<float>(g->mBearingX);
    const float gy = 50.0f - static_cast<float>(g->mBearingY) + static_cast<float>(mFont->Ascender(kFont));
    for (const Case& c : cases) {
        NPVector2 pen;
        const std::vector<Elem> elems =
            Record([&] { pen = mFont->DrawLineTrans(L"A", kFont, draw, NPVector2(40, 50), c.m); });
        ASSERT_EQ(elems.size(), 1u) << c.name;
        EXPECT_EQ(elems[0].filter, c.filter) << c.name;
        EXPECT_EQ(elems[0].texMode, 3u) << c.name;
        // The glyph's top-left corner is placed first, then the matrix applies.
        const NPVector2 corner = Apply(c.m, gx, gy);
        EXPECT_FLOAT_EQ(elems[0].vertices[0].x, corner.x) << c.name;
        EXPECT_FLOAT_EQ(elems[0].vertices[0].y, corner.y) << c.name;
        // The pen stays in the line's own space.
        EXPECT_FLOAT_EQ(pen.x, 40.0f + static_cast<float>(g->mAdvance)) << c.name;
    }
}

// The underline of a plain line lies the font size below its top; a transformed line puts it at
// the ascender (the baseline) and under the matrix; a scaled line has none.
TEST_F(NPFontImplTest, UnderlinePlacementPerLineKind) {
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagUnderline;
    const NPVector2 p(40, 50);
    const float a = static_cast<float>(mFont->Ascender(kFont));
    ASSERT_NE(a, static_cast<float>(kFont.mSize)); // the two rules must be told apart
    const NPMatrix4x4 m = Affine(2, 0, 0, 1.5f, 10, 20);

    struct Box {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    const auto box = [](const Elem& e) {
        Box b;
        for (const auto& v : e.vertices) {
            b.minX = std::min(b.minX, v.x);
            b.maxX = std::max(b.maxX, v.x);
            b.minY = std::min(b.minY, v.y);
            b.maxY = std::max(b.maxY, v.y);
        }
        return b;
    };

    NPVector2 pen;
    std::vector<Elem> elems = Record([&] { pen = mFont->DrawLine(L"AB", kFont, draw, p); });
    ASSERT_EQ(elems.size(), 3u);
    Box b = box(elems.back());
    EXPECT_EQ(elems.back().texMode, NP2DSRenderUtil::kTexModeColor);
    EXPECT_FLOAT_EQ(b.minX, p.x);
    EXPECT_FLOAT_EQ(b.maxX, pen.x);
    EXPECT_FLOAT_EQ(b.minY, p.y + static_cast<float>(kFont.mSize));
    EXPECT_FLOAT_EQ(b.maxY, p.y + static_cast<float>(kFont.mSize) + 1.0f);

    elems = Record([&] { pen = mFont->DrawLineTrans(L"AB", kFont, draw, p, m); });
    ASSERT_EQ(elems.size(), 3u);
    b = box(elems.back());
    EXPECT_EQ(elems.back().texMode, NP2DSRenderUtil::kTexModeColor);
    const NPVector2 from = Apply(m, p.x, p.y + a);
    const NPVector2 to = Apply(m, pen.x, p.y + a + 1.0f);
    EXPECT_FLOAT_EQ(b.minX, from.x);
    EXPECT_FLOAT_EQ(b.minY, from.y);
    EXPECT_FLOAT_EQ(b.maxX, to.x);
    EXPECT_FLOAT_EQ(b.maxY, to.y);

    elems = Record([&] { mFont->DrawLineScale(L"AB", kFont, draw, p, NPVector2(2, 2)); });
    ASSERT_EQ(elems.size(), 2u);
    for (const Elem& e : elems) {
        EXPECT_NE(e.texMode, NP2DSRenderUtil::kTexModeColor);
    }
}

// A scaled line scales each glyph and its placement per axis but not the shadow offsets, always
// filters, and advances by the scaled advance truncated plus the spacing.
TEST_F(NPFontImplTest, ScaledLineScalesGlyphsAndPlacementPerAxis) {
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagShadow;
    draw.mShadowWidth = 1;
    draw.mHorzGrap = 3;
    const NPVector2 s(1.5f, 0.5f);
    const NPVector2 p(40, 60);
    const NPFontImpl::CharInfo* g = mFont->GetCharInfo(kFont, L'A');
    ASSERT_NE(g, nullptr);
    const float a = static_cast<float>(mFont->Ascender(kFont));
    const float w = static_cast<float>(g->mRect.right - g->mRect.left);
    const float h = static_cast<float>(g->mRect.bottom - g->mRect.top);
    const float gx = p.x + s.x * static_cast<float>(g->mBearingX);
    const float gy = p.y - s.y * static_cast<float>(g->mBearingY) + s.y * a;

    NPVector2 pen;
    const std::vector<Elem> elems = Record([&] { pen = mFont->DrawLineScale(L"AA", kFont, draw, p, s); });
    ASSERT_EQ(elems.size(), 4u); // shadow and glyph, twice
    const float step = static_cast<float>(static_cast<int32_t>(s.x * static_cast<float>(g->mAdvance)) + 3);
    for (size_t i = 0; i < elems.size(); ++i) {
        const float shadow = i % 2 == 0 ? 1.0f : 0.0f;
        const float x = gx + step * static_cast<float>(i / 2) + shadow;
        EXPECT_EQ(elems[i].filter, 1u) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[0].x, x) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[0].y, gy + shadow) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[1].x, x + s.x * w) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[1].y, gy + shadow + s.y * h) << i;
    }
    EXPECT_FLOAT_EQ(pen.x, p.x + 2 * step);
    EXPECT_FLOAT_EQ(pen.y, p.y);
}

// ---- Art fonts ------------------------------------------------------------------------------

// Art font 0: one 64 x 64 texture whose image with asset id 'A' is 30 x 48 texels at (2, 4).
class NPFontArtDrawTest : public NPFontImplTest {
protected:
    void SetUp() override {
        NPFontImplTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        mSandbox->Bundle().Write(
            "ArtFont/Art.npModule",
            R"(<SCTexList SCTexIndex="0"><SCTex Path="ArtFont/" File="Art.png"/></SCTexList>)"
            R"(<ImageList><Image ID="65" Name="A" SrcX="2" SrcY="4" SrcW="30" SrcH="48"/>)"
            R"(</ImageList>)");
        const std::string png = mSandbox->Bundle().Write("ArtFont/Art.png", "");
        ASSERT_TRUE(fonttest::WritePng(png, 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)));
        NPConfig::mArtFontVec = {"ArtFont/Art.npModule"};
        NP2DSImageFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(21, "ArtFont/", "Art.npModule");
    }

    void TearDown() override {
        NPFontImpl::ShutDown(); // the art sets unload their file
        NP2DSImageFileMgr::ShutDown();
        NPFontImplTest::TearDown();
    }
};

// An art glyph has no outline bitmap: the glyph itself is drawn on the eight neighbouring places
// at the outline distance, in the stroke colour, before the glyph; every pass filters.
TEST_F(NPFontArtDrawTest, OutlineIsARingOfEightCopies) {
    const NPFontInfo art(0, 24, 3, 1); // 48 texels high drawn 24 high: scale 0.5
    NPFontDraw draw;
    draw.mStrokeColor = NPColor(1, 0, 0, 1);
    draw.mNormalColor = NPColor(0, 1, 0, 1);
    NPVector2 pen;
    const std::vector<Elem> elems =
        Record([&] { pen = mFont->DrawLine(L"A", art, draw, NPVector2(40, 50)); });
    ASSERT_EQ(elems.size(), 9u);
    const float ring[8][2] = {{-3, -3}, {0, -3}, {3, -3}, {-3, 0}, {3, 0}, {-3, 3}, {0, 3}, {3, 3}};
    for (size_t i = 0; i < elems.size(); ++i) {
        const bool glyph = i == 8;
        const float dx = glyph ? 0 : ring[i][0];
        const float dy = glyph ? 0 : ring[i][1];
        EXPECT_FLOAT_EQ(elems[i].vertices[0].x, 40 + dx) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[0].y, 50 + dy) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[1].x, 40 + dx + 15) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[1].y, 50 + dy + 24) << i;
        EXPECT_FLOAT_EQ(elems[i].vertices[0].u, 2.0f / 64.0f) << i; // the glyph's own texels
        EXPECT_EQ(elems[i].filter, 1u) << i;
        EXPECT_EQ(elems[i].texMode, glyph ? 1u : 3u) << i;
        EXPECT_EQ(elems[i].vertices[0].r, glyph ? 0 : 255) << i;
        EXPECT_EQ(elems[i].vertices[0].g, glyph ? 255 : 0) << i;
    }
    EXPECT_FLOAT_EQ(pen.x, 40 + 15);
}

// Under a matrix an art glyph is filtered when the font scales it, even with the identity.
TEST_F(NPFontArtDrawTest, TransformedArtGlyphFiltersWhenTheFontScalesIt) {
    const NPFontDraw draw;
    struct Case {
        int32_t size;
        NPMatrix4x4 m;
        uint32_t filter;
    };
    for (const Case& c : {Case{48, NPMatrix4x4::Identity, 0}, Case{24, NPMatrix4x4::Identity, 1},
                          Case{48, Affine(1, 0, 0, 2, 0, 0), 1}}) {
        const NPFontInfo art(0, c.size, 0, 1);
        const std::vector<Elem> elems =
            Record([&] { mFont->DrawLineTrans(L"A", art, draw, NPVector2(40, 50), c.m); });
        ASSERT_EQ(elems.size(), 1u) << c.size;
        EXPECT_EQ(elems[0].filter, c.filter) << c.size;
        EXPECT_EQ(elems[0].texMode, 1u) << c.size;
    }
}

TEST_F(NPFontImplTest, ArtGlyphsScaleToTheFontSize) {
    NPFontImpl::CharInfo glyph;
    glyph.mRect = NPRect(0, 0, 30, 48);
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 1), glyph), 0.5f);
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 0), glyph), 1.0f);
    glyph.mRect = NPRect();
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 1), glyph), 1.0f); // no texels, no division
}

} // namespace

} // namespace NPFontImplTestCases
