// The text renderer on a real system font: measuring with real glyph advances, alignment, and the
// glyph passes it records into a render pool (outline, shadow, glyph, underline).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NP2DSRenderPool.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPFontTestFixture.h"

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
        {L"AB A", false, false, NPVector2(10 + a, 20 + l)}, // wraps before the space, which leads line 2
        {L"AB\n", false, false, NPVector2(10, 20 + l)},     // a closed line leaves the pen on the next one
        {L"B", false, true, NPVector2(10 + a + b, 30)},     // continued after A at (10 + a, 30)
        {L"", false, false, NPVector2(5, 6)},               // nothing to draw: the position comes back
    };
    for (const Case& c : cases) {
        const NPVector2 start = c.fromPos ? NPVector2(10 + a, 30) : NPVector2(5, 6);
        NPVector2 pen;
        Record([&] { pen = mFont->DrawTextW(c.text, kFont, draw, rect, c.single, c.fromPos, start); });
        if (std::wstring(c.text) == L"AB A") {
            pen.x -= static_cast<float>(Advance(kFont, L' ')); // the leading space
        }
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

TEST_F(NPFontImplTest, ArtGlyphsScaleToTheFontSize) {
    NPFontImpl::CharInfo glyph;
    glyph.mRect = NPRect(0, 0, 30, 48);
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 1), glyph), 0.5f);
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 0), glyph), 1.0f);
    glyph.mRect = NPRect();
    EXPECT_FLOAT_EQ(NPFontImpl::GlyphScale(NPFontInfo(0, 24, 0, 1), glyph), 1.0f); // no texels, no division
}

} // namespace
