/*
 * Measures and draws text in system fonts, whose glyphs are rasterised on demand into shared
 * texture pages, and in art fonts, which have one glyph set per face. Block drawing wraps the text
 * and sends each line to DrawLineImpl, which looks up every glyph, places it and submits textured
 * quads to the 2D renderer. Measuring goes through a short-lived NPFontLayout that asks back for
 * advances, so a mere measure can also rasterise glyphs and add pages. Pages, art sets and
 * rasteriser belong to the singleton that Init creates.
 */
#include "NPFontImpl.h"

#include <cmath>

#include "HostNumbers.h"
#include "NP2DSImage.h"
#include "NP2DSRenderUtil.h"
#include "NPConfig.h"
#include "NPFontCreatorFT.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPFontLayout.h"
#include "NPFontTextureArt.h"
#include "NPFontTextureSys.h"
#include "NPStringUtil.h"

NPFontImpl* NPFontImpl::sInstance = nullptr;

namespace {
// Batcher texture modes and filters of the glyph passes.
constexpr uint32_t kModeImageTimesColor = 1;
// Used where only the glyph's shape matters: system glyphs, shadows and outlines. An art glyph
// drawn this way becomes a silhouette in one colour.
constexpr uint32_t kModeColorTimesAlpha = 3;
constexpr uint32_t kFilterNearest = 0;
constexpr uint32_t kFilterLinear = 1;

// The unsigned cast keeps a negative wchar_t, where that type is signed, from passing as a control
// character.
bool IsControl(wchar_t c) {
    return static_cast<uint32_t>(c) < 32u;
}

// Spacings and sizes come from layout files: a product past 32 bits is held at the end.
int32_t Truncate(float value) {
    return host::SaturatedInteger<int32_t>(value);
}
} // namespace

/// What differs between the three ways a line is drawn.
struct NPFontImpl::LineArgs {
    LineMode mode = LineMode::Plain;
    NPMatrix4x4 matrix;    // Trans
    NPVector2 scale{1, 1}; // Scale
};

void NPFontImpl::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPFontImpl();
    }
}

// Clearing the pointer lets a later Init build a new instance.
void NPFontImpl::ShutDown() {
    NPDeleteThis(sInstance);
    sInstance = nullptr;
}

NPFontImpl::NPFontImpl() = default;

NPFontImpl::~NPFontImpl() {
    // Pages borrow the rasteriser, so they go first.
    mArtSets.clear();
    mSysPages.clear();
    mFirstSysPage.reset();
    mCreator.reset();
}

// Built on first use; measuring and drawing with art fonts does not need it.
NPFontCreatorFT* NPFontImpl::GetFontCreator() {
    if (!mCreator) {
        mCreator = std::make_unique<NPFontCreatorFT>();
    }
    return mCreator.get();
}

// Does the costly first-use work early. The page waits outside mSysPages because that list holds
// only pages that have accepted a glyph; AddSysGlyph takes it over later. A page is not tied to a
// face, so it is built even if the face does not open. Once any page exists the call does nothing,
// not even open the face.
void NPFontImpl::PrepareFirstSysPage(uint32_t face) {
    if (!mSysPages.empty() || mFirstSysPage) {
        return;
    }
    GetFontCreator()->OpenFace(face);
    mFirstSysPage = std::make_unique<NPFontTextureSys>(*GetFontCreator());
}

// Sets are indexed like NPConfig::mArtFontVec and made on first request. When the list's size
// changes, growing keeps the sets already made and shrinking destroys those past the end. A face
// beyond the list gives null.
NPFontTextureArt* NPFontImpl::ArtSet(uint32_t face) {
    if (mArtSets.size() != NPConfig::mArtFontVec.size()) {
        mArtSets.resize(NPConfig::mArtFontVec.size());
    }
    if (face >= mArtSets.size()) {
        return nullptr;
    }
    std::unique_ptr<NPFontTextureArt>& set = mArtSets[face];
    if (!set) {
        set = std::make_unique<NPFontTextureArt>(face);
    }
    return set.get();
}

void NPFontImpl::PrepareRunGlyphs() {
    for (uint32_t face = 0; face < NPConfig::mArtFontVec.size(); ++face) {
        ArtSet(face);
    }
    // Only the last page is topped up, since it is the only existing page AddSysGlyph still adds
    // to.
    if (!mSysPages.empty()) {
        mSysPages.back()->TopUpSpare(NPFontTextureSys::kRunSpareRecords);
    }
}

// Finds the glyph or creates it; null when it cannot be made. The first request for a system
// font's digit also brings in the other nine, so a counter showing 7 has its next values ready
// before it changes.
NPFontImpl::CharInfo* NPFontImpl::GetCharInfo(const NPFontInfo& font, wchar_t character) {
    const uint32_t code = static_cast<uint32_t>(character);
    if (font.IsArtFont()) {
        NPFontTextureArt* set = ArtSet(font.mFace);
        return set != nullptr ? set->GetCharInfo(font, code) : nullptr;
    }
    if (CharInfo* found = FindSysGlyph(font, code)) {
        return found;
    }
    if (code < '0' || code > '9') {
        return AddSysGlyph(font, code);
    }
    // For '7' this adds 0 to 6, 8 and 9 where they are missing. The requested digit comes last, so
    // the returned pointer is taken after the other additions, and a failure of another digit does
    // not affect the result.
    for (uint32_t digit = '0'; digit <= '9'; ++digit) {
        if (digit != code && FindSysGlyph(font, digit) == nullptr) {
            AddSysGlyph(font, digit);
        }
    }
    return AddSysGlyph(font, code);
}

size_t NPFontImpl::GetSysGlyphCount() const {
    size_t count = 0;
    for (const std::unique_ptr<NPFontTextureSys>& page : mSysPages) {
        count += page->GetCharCount();
    }
    return count;
}

// Pages are searched oldest first, so a miss costs one lookup in every page.
NPFontImpl::CharInfo* NPFontImpl::FindSysGlyph(const NPFontInfo& font, uint32_t code) const {
    for (const std::unique_ptr<NPFontTextureSys>& page : mSysPages) {
        if (CharInfo* found = page->GetCharInfo(font, code)) {
            return found;
        }
    }
    return nullptr;
}

// Does not check for duplicates: callers search with FindSysGlyph first. Once a newer page is
// listed, the earlier ones receive no more glyphs.
NPFontImpl::CharInfo* NPFontImpl::AddSysGlyph(const NPFontInfo& font, uint32_t code) {
    if (!mSysPages.empty()) {
        if (CharInfo* added = mSysPages.back()->AddCharInfo(font, code)) {
            return added;
        }
    }
    // The move empties mFirstSysPage even if the glyph is then refused; the next attempt builds a
    // page of its own.
    std::unique_ptr<NPFontTextureSys> page =
        mFirstSysPage ? std::move(mFirstSysPage) : std::make_unique<NPFontTextureSys>(*GetFontCreator());
    CharInfo* added = page->AddCharInfo(font, code);
    if (added == nullptr) {
        // A fresh page that refuses the glyph would refuse it again: keep no empty pages.
        return nullptr;
    }
    mSysPages.push_back(std::move(page));
    return added;
}

// Only an empty list counts. An art face past the end of a filled list passes here and gets its
// null from ArtSet.
bool NPFontImpl::FontListEmpty(const NPFontInfo& font) {
    return font.IsArtFont() ? NPConfig::mArtFontVec.empty() : NPConfig::mSysFontVec.empty();
}

// An mHorzGrap of 2 at an adapter scale of 1.5 gives 3 pixels. Layout and drawing both take the
// spacing from here, which keeps their widths in step.
int32_t NPFontImpl::Spacing(const NPFontDraw& draw) {
    return Truncate(static_cast<float>(draw.mHorzGrap) * NPConfig::mAdapterScaleValue);
}

// Art glyphs are fitted to the font size by their own texel height: size 24 over a glyph 48 texels
// high gives 0.5. System glyphs are already rasterised at their size, hence 1.
float NPFontImpl::GlyphScale(const NPFontInfo& font, const CharInfo& glyph) {
    if (!font.IsArtFont()) {
        return 1.0f;
    }
    const int32_t height = glyph.mRect.bottom - glyph.mRect.top;
    // A glyph without texels has no height to scale from.
    return height > 0 ? static_cast<float>(font.mSize) / static_cast<float>(height) : 1.0f;
}

// Distance from one line's top to the next. A negative mVertGrap tightens the lines, and for a
// system face that cannot be opened the gap is all that remains.
int32_t NPFontImpl::LineStep(const NPFontInfo& font, const NPFontDraw& draw) {
    const int32_t height = font.IsArtFont() ? font.mSize : GetFontCreator()->GetLineHeight(font);
    return height + draw.mVertGrap;
}

// DrawLineImpl adds this to the line's top to reach the baseline from which system glyphs are
// placed. Art glyphs are placed from the top itself.
int32_t NPFontImpl::Ascender(const NPFontInfo& font) {
    return font.IsArtFont() ? 0 : GetFontCreator()->GetLineAscender(font);
}

// Orientations 0 to 3 are diagonal and 4 to 7 straight. With y growing downward, orientation 1
// points right and up: index 2 gives (2, -2). Any other value gives no offset, so the copies lie
// exactly under the glyph.
NPVector2 NPFontImpl::ShadowOffset(uint32_t orien, int32_t index) {
    const float i = static_cast<float>(index);
    switch (orien) {
        case 0:
            return NPVector2(i, i);
        case 1:
            return NPVector2(i, -i);
        case 2:
            return NPVector2(-i, i);
        case 3:
            return NPVector2(-i, -i);
        case 4:
            return NPVector2(-i, 0.0f);
        case 5:
            return NPVector2(0.0f, -i);
        case 6:
            return NPVector2(i, 0.0f);
        case 7:
            return NPVector2(0.0f, i);
        default:
            return NPVector2(0.0f, 0.0f);
    }
}

NPFontLayout NPFontImpl::MakeLayout(const NPFontInfo& font, const NPFontDraw& draw) {
    // The font is held by reference: a capture of two pointers fits the function's own storage,
    // where a copy of the font would be a heap allocation on every measure. A layout lives only
    // for the call that made it, so the font outlives it.
    return NPFontLayout(
        [this, &font](wchar_t c) {
            // May rasterise the glyph. One that cannot be had counts as 0 wide, so the rest of the
            // text still measures.
            const CharInfo* glyph = GetCharInfo(font, c);
            if (glyph == nullptr) {
                return int32_t{0};
            }
            // Same formula as the unscaled advance in DrawLineImpl; both must change together, or
            // lines would wrap at other widths than they are drawn. An advance of 40 at a glyph
            // scale of 0.5 gives 20.
            return Truncate(GlyphScale(font, *glyph) * static_cast<float>(glyph->mAdvance));
        },
        Spacing(draw));
}

int32_t NPFontImpl::MearsureSizeW(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw) {
    if (FontListEmpty(font)) {
        return 0;
    }
    return MakeLayout(font, draw).MeasureWidth(text);
}

int32_t NPFontImpl::MearsureSizeH(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                  const NPRect& rect, bool singleLine) {
    // An empty or inverted rect gives 0 even for a single line, although its height would not
    // depend on the rect.
    if (FontListEmpty(font) || rect.left >= rect.right || rect.top >= rect.bottom) {
        return 0;
    }
    const int32_t step = LineStep(font, draw);
    if (singleLine) {
        return step;
    }
    const auto lines = MakeLayout(font, draw).Wrap(text, rect.right - rect.left);
    // The gap after the last line is included: three lines of height 20 with a gap of 4 give 72.
    return step * static_cast<int32_t>(lines.size());
}

NPRect NPFontImpl::MearsureRect(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                const NPRect& rect, bool singleLine, uint8_t align) {
    if (FontListEmpty(font)) {
        return NPRect::Empty;
    }
    // A single line takes its size from the text and uses the rect only as an anchor, so just the
    // wrapped case needs a real area.
    if (!singleLine && (rect.left >= rect.right || rect.top >= rect.bottom)) {
        return NPRect::Empty;
    }
    // align holds row times 3 plus column: 5 is row 1 (middle) and column 2 (right). Values above
    // 8 fall back to 0, top left.
    const uint32_t code = align > 8 ? 0 : align;
    const uint32_t row = code / 3;
    const uint32_t column = code % 3;
    const int32_t width = MearsureSizeW(text, font, draw);
    const int32_t room = rect.right - rect.left;
    NPRect out;
    // Text that fits gets a box of its own width. A width equal to the room already takes the
    // wrapping branch.
    if (singleLine || width < room) {
        out = NPRect(rect.left, rect.top, rect.left + width, rect.top + LineStep(font, draw));
        if (column == 1) {
            // Negative when a single line is wider than the rect: room 100 and width 140 give -20,
            // so the box sticks out by 20 on both sides.
            const int32_t shift = (room - width) / 2;
            out.left += shift;
            out.right += shift;
        } else if (column == 2) {
            out.left = rect.right - width;
            out.right = rect.right;
        }
    } else {
        // Wrapped text claims the rect's full width, so the column of align has no effect here.
        out =
            NPRect(rect.left, rect.top, rect.right, rect.top + MearsureSizeH(text, font, draw, rect, false));
    }
    // A block taller than the rect is not cut: centred it spills over both edges, bottom-aligned
    // it spills over the top.
    const int32_t height = out.bottom - out.top;
    if (row == 1) {
        const int32_t shift = (rect.bottom - rect.top - height) / 2;
        out.top += shift;
        out.bottom += shift;
    } else if (row == 2) {
        out.bottom = rect.bottom;
        out.top = rect.bottom - height;
    }
    return out;
}

uint32_t NPFontImpl::GetCharIndex(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                  int32_t x) {
    if (FontListEmpty(font)) {
        return 0;
    }
    return MakeLayout(font, draw).CharIndex(text, x);
}

// Returns the width of the first word and stores its characters in word. The two strings must be
// different objects, because word is cleared before text is read.
int32_t NPFontImpl::GetWordInfo(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                int32_t maxWidth, std::wstring& word) {
    word.clear();
    size_t end = 0;
    const int32_t width = MakeLayout(font, draw).WordInfo(text, 0, maxWidth, end);
    word.assign(text, 0, end);
    return width;
}

std::wstring NPFontImpl::GetWidthText(const std::wstring& text, const NPFontInfo& font,
                                      const NPFontDraw& draw, int32_t maxWidth) {
    if (FontListEmpty(font)) {
        return std::wstring();
    }
    return MakeLayout(font, draw).WidthText(text, maxWidth);
}

// Draws the characters from begin up to, but not including, end and returns the pen behind the
// last one, so a caller can go on from there. Each glyph submits its outline first, then its
// shadow copies, then itself, which keeps the glyph on top of its own decoration.
NPVector2 NPFontImpl::DrawLineImpl(const std::wstring& text, size_t begin, size_t end, const NPFontInfo& font,
                                   const NPFontDraw& draw, const NPVector2& pos, const LineArgs& args) {
    const bool art = font.IsArtFont();
    const int32_t ascender = Ascender(font);
    const int32_t spacing = Spacing(draw);
    const uint32_t mainMode = art ? kModeImageTimesColor : kModeColorTimesAlpha;
    const int32_t outline = font.mOutline;
    // Art outlines are the glyph itself drawn around its place, in this order.
    static const int32_t kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

    NPVector2 pen = pos;
    for (size_t i = begin; i < end; ++i) {
        const wchar_t c = text[i];
        // Line breaks and other control characters take no space here, not even the spacing.
        if (IsControl(c)) {
            continue;
        }
        const CharInfo* glyph = GetCharInfo(font, c);
        if (glyph == nullptr) {
            continue;
        }
        float sx = 1.0f;
        float sy = 1.0f;
        float gx = 0.0f;
        float gy = 0.0f;
        // System glyphs map texel to pixel and stay sharp with nearest sampling; art glyphs are
        // usually resized and need smoothing.
        uint32_t filter = art ? kFilterLinear : kFilterNearest;
        int32_t advance = 0;
        // The caller's factors replace GlyphScale, so art glyphs are not fitted to the font size
        // here. Bearings and ascender scale along: factor 2, bearing 10 and ascender 16 put the
        // glyph's top 12 below the pen. The spacing added further down stays unscaled.
        if (args.mode == LineMode::Scale) {
            sx = args.scale.x;
            sy = args.scale.y;
            gx = pen.x + sx * static_cast<float>(glyph->mBearingX);
            gy = pen.y - sy * static_cast<float>(glyph->mBearingY) + sy * static_cast<float>(ascender);
            filter = kFilterLinear;
            advance = Truncate(sx * static_cast<float>(glyph->mAdvance));
        } else {
            sx = sy = GlyphScale(font, *glyph);
            gx = pen.x + static_cast<float>(glyph->mBearingX);
            gy = pen.y - static_cast<float>(glyph->mBearingY) + static_cast<float>(ascender);
            advance = Truncate(sx * static_cast<float>(glyph->mAdvance));
            if (args.mode == LineMode::Trans) {
                // A matrix that only moves the text keeps nearest sampling. Scaling changes these
                // diagonal entries, and so does a rotation in the plane, which therefore gets
                // smoothed too.
                const bool scaled = sx != 1.0f || args.matrix.m[0] != 1.0f || args.matrix.m[5] != 1.0f;
                filter = scaled ? kFilterLinear : kFilterNearest;
            }
        }
        // Passes only sx in Trans mode, which is enough because sx and sy are equal there.
        auto draw1 = [&](const NPRect& texels, float x, float y, const NPColor& color, uint32_t mode) {
            if (args.mode == LineMode::Trans) {
                DrawCharTrans(glyph->mTextureID, texels, x, y, sx, color, mode, filter, args.matrix);
            } else {
                DrawChar(glyph->mTextureID, texels, x, y, color, mode, filter, NPVector2(sx, sy));
            }
        };
        if (outline > 0) {
            if (art) {
                const float o = static_cast<float>(outline);
                for (const auto& d : kRing) {
                    draw1(glyph->mRect, gx + o * static_cast<float>(d[0]), gy + o * static_cast<float>(d[1]),
                          draw.mStrokeColor, kModeColorTimesAlpha);
                }
            } else {
                // One set of bearings serves both the glyph and its outline bitmap, so the same
                // position lines them up.
                draw1(glyph->mOutlineRect, gx, gy, draw.mStrokeColor, kModeColorTimesAlpha);
            }
        }
        if (draw.HasShadow()) {
            // Width 2 with orientation 0 puts copies at (1, 1) and (2, 2). The offsets are not
            // multiplied by sx or sy, and every step costs one more quad per glyph.
            for (uint32_t s = 1; s <= draw.mShadowWidth; ++s) {
                const NPVector2 d = ShadowOffset(draw.mShadowOrien, static_cast<int32_t>(s));
                draw1(glyph->mRect, gx + d.x, gy + d.y, draw.mShadowColor, kModeColorTimesAlpha);
            }
        }
        draw1(glyph->mRect, gx, gy, draw.mNormalColor, mainMode);
        // The spacing also follows the last character, so the returned pen and the underline
        // include it.
        pen.x += static_cast<float>(advance + spacing);
    }

    // Drawn after the loop because its right end is the final pen position. Scaled lines get no
    // underline.
    if (draw.HasUnderline() && args.mode != LineMode::Scale && NP2DSRenderUtil::sInstance != nullptr) {
        if (args.mode == LineMode::Trans) {
            const float y = pos.y + static_cast<float>(ascender);
            NP2DSRenderUtil::sInstance->DrawRect(NPVector2(pos.x, y), NPVector2(pen.x, y + 1.0f), args.matrix,
                                                 draw.mNormalColor);
        } else {
            // Plain text is underlined one font size below the line's top, transformed text at the
            // ascender.
            const float y = pos.y + static_cast<float>(font.mSize);
            NP2DSRenderUtil::sInstance->DrawRect(NPVector2(pos.x, y), NPVector2(pen.x, y + 1.0f),
                                                 NPMatrix4x4::Identity, draw.mNormalColor);
        }
    }
    return pen;
}

// The whole string is one line: breaks in it are skipped, not followed.
NPVector2 NPFontImpl::DrawLine(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                               const NPVector2& pos) {
    return DrawLineImpl(text, 0, text.size(), font, draw, pos, LineArgs());
}

NPVector2 NPFontImpl::DrawLineTrans(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                    const NPVector2& pos, const NPMatrix4x4& matrix) {
    LineArgs args;
    args.mode = LineMode::Trans;
    args.matrix = matrix;
    return DrawLineImpl(text, 0, text.size(), font, draw, pos, args);
}

NPVector2 NPFontImpl::DrawLineScale(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                    const NPVector2& pos, const NPVector2& scale) {
    LineArgs args;
    args.mode = LineMode::Scale;
    args.scale = scale;
    return DrawLineImpl(text, 0, text.size(), font, draw, pos, args);
}

// Draws one line or a wrapped block. The returned pen can be passed back with fromPos to continue
// the same line in another font or colour. With no fonts or no text, pos comes back unchanged.
NPVector2 NPFontImpl::DrawTextImpl(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                   const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos,
                                   const LineArgs& args) {
    if (FontListEmpty(font) || text.empty()) {
        return pos;
    }
    NPVector2 pen = fromPos ? pos : NPVector2(static_cast<float>(rect.left), static_cast<float>(rect.top));
    if (singleLine) {
        return DrawLineImpl(text, 0, text.size(), font, draw, pen, args);
    }
    const int32_t step = LineStep(font, draw);
    // Tells the wrapper how much of the first line is taken: a pen at x 150 in a rect starting at
    // 100 leaves it 50 pixels narrower. Later lines start at the rect's left edge.
    const int32_t used = fromPos ? Truncate(pen.x) - rect.left : 0;
    const auto lines = MakeLayout(font, draw).Wrap(text, rect.right - rect.left, used);
    for (const NPFontLayout::Line& line : lines) {
        NPVector2 after = pen;
        if (line.end > line.begin) {
            after = DrawLineImpl(text, line.begin, line.end, font, draw, pen, args);
        }
        // An ended line moves the pen to the left edge one step lower, even if the line was empty.
        // A line not marked as ended leaves the pen behind its last character.
        pen = line.ended ? NPVector2(static_cast<float>(rect.left), pen.y + static_cast<float>(step)) : after;
    }
    return pen;
}

NPVector2 NPFontImpl::DrawTextW(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                                const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos) {
    return DrawTextImpl(text, font, draw, rect, singleLine, fromPos, pos, LineArgs());
}

NPVector2 NPFontImpl::DrawTextA(const std::string& text, const NPFontInfo& font, const NPFontDraw& draw,
                                const NPRect& rect, bool singleLine, bool fromPos, const NPVector2& pos) {
    return DrawTextW(NPStringUtil::UTF8ToUnicode(text), font, draw, rect, singleLine, fromPos, pos);
}

// Layout happens before the transform: rect and wrapping use untransformed pixels, so a scaling
// matrix does not change where lines break.
void NPFontImpl::DrawTextTrans(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                               const NPRect& rect, bool singleLine, const NPMatrix4x4& matrix) {
    LineArgs args;
    args.mode = LineMode::Trans;
    args.matrix = matrix;
    DrawTextImpl(text, font, draw, rect, singleLine, false, NPVector2(), args);
}

// Scaled text has no rect and is not wrapped. DrawLineScale does not check for an empty font list
// itself, so the check is made here.
void NPFontImpl::DrawTextScale(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw,
                               const NPVector2& pos, const NPVector2& scale) {
    if (FontListEmpty(font) || text.empty()) {
        return;
    }
    DrawLineScale(text, font, draw, pos, scale);
}

namespace {
void DrawGlyphQuad(uint32_t texID, const NPRect& glyph, const NPMatrix4x4& matrix, const NPColor& color,
                   uint32_t texMode, uint32_t filter) {
    // A glyph without a texture is dropped only here, after DrawLineImpl has found it, so its
    // advance still moves the pen.
    if (NP2DSRenderUtil::sInstance == nullptr || texID == NPFontTexture::kNoTexture) {
        return;
    }
    // Describes the glyph's region of the page for this one call. The coordinates are narrowed to
    // 16 bits, so texel positions must stay below 32768.
    const NP2DSImage image(0, std::string(), texID, static_cast<int16_t>(glyph.left),
                           static_cast<int16_t>(glyph.top), static_cast<int16_t>(glyph.right - glyph.left),
                           static_cast<int16_t>(glyph.bottom - glyph.top), true, nullptr);
    NP2DSRenderUtil::sInstance->DrawImage(&image, matrix, color, texMode, filter, 0, 0, texID);
}
} // namespace

// Sets only the scale on the diagonal and the position in entries 12 and 13; the rest relies on a
// new NPMatrix4x4 being the identity.
void NPFontImpl::DrawChar(uint32_t texID, const NPRect& glyph, float x, float y, const NPColor& color,
                          uint32_t texMode, uint32_t filter, const NPVector2& scale) {
    NPMatrix4x4 matrix;
    matrix.m[0] = scale.x;
    matrix.m[5] = scale.y;
    matrix.m[12] = x;
    matrix.m[13] = y;
    DrawGlyphQuad(texID, glyph, matrix, color, texMode, filter);
}

void NPFontImpl::DrawCharTrans(uint32_t texID, const NPRect& glyph, float x, float y, float scale,
                               const NPColor& color, uint32_t texMode, uint32_t filter,
                               const NPMatrix4x4& matrix) {
    NPMatrix4x4 local;
    local.m[0] = scale;
    local.m[5] = scale;
    local.m[12] = x;
    local.m[13] = y;
    // The glyph is first scaled and placed within the line, then the caller's matrix carries the
    // line as a whole. In the other order the glyph positions would not follow the transform.
    DrawGlyphQuad(texID, glyph, matrix * local, color, texMode, filter);
}
