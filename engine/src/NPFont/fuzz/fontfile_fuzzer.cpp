// Feeds arbitrary bytes as a system font file (fonts can arrive through the update folder) to the
// rasteriser, which reads it through the file layer, and to the text renderer above it: metrics,
// plain and outlined glyphs of a few characters, the copy of each bitmap into a glyph page, and
// measuring and laying out a text. Whatever the bytes, every glyph must fit its buffers and land
// wholly inside its page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "FuzzBundle.h"
#include "NPConfig.h"
#include "NPFontCreatorFT.h"
#include "NPFontDraw.h"
#include "NPFontImpl.h"
#include "NPFontInfo.h"
#include "NPFontTextureSys.h"
#include "NPRect.h"

namespace {

constexpr const char* kFontName = "Fuzz.ttf";

void Configure() {
    static const bool configured = [] {
        fuzzsupport::Bundle();
        NPConfig::mSysFontVec = {kFontName};
        NPConfig::mAdapterScaleValue = 1.0f;
        return true;
    }();
    (void)configured;
}

bool InsidePage(const NPRect& r) {
    const int32_t page = static_cast<int32_t>(NPFontTextureSys::kPageSize);
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= page &&
           r.bottom <= page;
}

// Sizes and outlines as configured fonts use them, a large one to reach the buffer limit, and an
// odd one; characters the font may or may not hold.
const NPFontInfo kFonts[] = {NPFontInfo(0, 12, 0, 0), NPFontInfo(0, 20, 2, 0), NPFontInfo(0, 7, 1, 0),
                             NPFontInfo(0, 160, 0, 0), NPFontInfo(0, 100, 9, 0)};
const uint32_t kChars[] = {'A', ' ', 'g', 0x25A1, 0x4E2D, 0x1F600};

void Rasterise() {
    NPFontCreatorFT creator;
    for (const NPFontInfo& font : kFonts) {
        const int32_t height = creator.GetLineHeight(font);
        const int32_t ascender = creator.GetLineAscender(font);
        (void)height;
        (void)ascender;
        for (uint32_t c : kChars) {
            const NPFontCreatorFT::FTInfo* g = creator.CreateChar(font, c);
            if (g == nullptr) {
                continue;
            }
            if (g->mWidth < 0 || g->mHeight < 0 ||
                static_cast<int64_t>(g->mWidth) * g->mHeight > NPFontCreatorFT::kBufferSize) {
                abort();
            }
            // Every byte the page would copy is read.
            unsigned sum = 0;
            for (int32_t i = 0; i < g->mWidth * g->mHeight; ++i) {
                sum += g->mGlyph[i] + g->mOutline[i];
            }
            volatile unsigned sink = sum;
            (void)sink;
        }
    }
}

void Render() {
    // No texture table: pages place glyphs without a texture, and nothing is drawn.
    NPFontImpl impl;
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagShadow | NPFontDraw::kFlagUnderline;
    const std::wstring text = L"Ag \u25A1\u4E2D\ngA\U0001F600 A";
    for (const NPFontInfo& font : kFonts) {
        for (uint32_t c : kChars) {
            const NPFontImpl::CharInfo* g = impl.GetCharInfo(font, static_cast<wchar_t>(c));
            if (g != nullptr && (!InsidePage(g->mRect) || !InsidePage(g->mOutlineRect))) {
                abort();
            }
        }
        impl.MearsureSizeW(text, font, draw);
        impl.MearsureRect(text, font, draw, NPRect(0, 0, 120, 400), false, 4);
        impl.GetCharIndex(text, font, draw, 50);
        impl.GetWidthText(text, font, draw, 60);
        impl.DrawTextW(text, font, draw, NPRect(0, 0, 90, 300), false, false, NPVector2());
        impl.DrawLineScale(text, font, draw, NPVector2(3, 4), NPVector2(1.5f, 0.5f));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Configure();
    fuzzsupport::WriteFile(kFontName, data, size);
    Rasterise();
    Render();
    return 0;
}
