// The font file fuzzer's seeds as system fonts: a glyph whose outline would cover millions of pixels
// is refused from its outline's box, before anything draws it. Drawn whole and refused only then,
// such glyphs cost the rasteriser seconds and hundreds of megabytes; what the glyphs of these files
// allocate and touch is counted here, which a clock would only blur.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "AllocationCounter.h"
#include "NPConfig.h"
#include "NPFontCreatorFT.h"
#include "NPFontInfo.h"
#include "NPFontTestFixture.h"
#include "TestSupport.h"

namespace NPFontHostileFontTestCases {

namespace {

// Pages the calling thread has faulted in so far.
uint64_t ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<uint64_t>(usage.ru_minflt + usage.ru_majflt);
}

// The fuzzer's sizes and outlines, and characters the font may or may not hold.
const NPFontInfo kFonts[] = {NPFontInfo(0, 12, 0, 0), NPFontInfo(0, 20, 2, 0), NPFontInfo(0, 7, 1, 0),
                             NPFontInfo(0, 160, 0, 0), NPFontInfo(0, 100, 9, 0)};
const uint32_t kChars[] = {'A', ' ', 'g', 0x25A1, 0x4E2D};

TEST(NPFontHostileFontTest, TheSeedFontsGlyphsAreRefusedBeforeTheyAreDrawn) {
    // A creator's own glyph buffers (two of 64 KiB) and FreeType's face and glyph slot, many times
    // over; a glyph drawn whole draws megabytes.
    constexpr uint64_t kMaxBytes = 4u << 20;
    constexpr uint64_t kMaxPages = 1024;
    const char* const seeds[] = {"glyph-over-millions-of-pixels.ttf", "bitmap-of-a-huge-glyph.ttf"};
    for (const char* seed : seeds) {
        const std::string bytes =
            fonttest::ReadFile(fonttest::SourceRoot() + "/engine/src/NPFont/fuzz/corpus/fontfile_fuzzer/" + seed);
        ASSERT_FALSE(bytes.empty()) << seed;
        testsupport::FileSandbox sandbox;
        sandbox.Bundle().Write("Font/Hostile.ttf", bytes);
        const std::vector<std::string> saved = NPConfig::mSysFontVec;
        NPConfig::mSysFontVec = {"Font/Hostile.ttf"};

        const uint64_t bytesBefore = testsupport::AllocatedBytes();
        const uint64_t pagesBefore = ThreadPageFaults();
        {
            NPFontCreatorFT creator;
            for (const NPFontInfo& font : kFonts) {
                for (uint32_t c : kChars) {
                    const NPFontCreatorFT::FTInfo* g = creator.CreateChar(font, c);
                    // Whatever is kept fits a glyph buffer.
                    ASSERT_TRUE(g == nullptr || int64_t(g->mWidth) * g->mHeight <= NPFontCreatorFT::kBufferSize)
                        << seed;
                }
            }
        }
        const uint64_t allocated = testsupport::AllocatedBytes() - bytesBefore;
        const uint64_t pages = ThreadPageFaults() - pagesBefore;
        NPConfig::mSysFontVec = saved;

        EXPECT_LE(allocated, kMaxBytes) << seed;
        EXPECT_LE(pages, kMaxPages) << seed;
    }
}

} // namespace

} // namespace NPFontHostileFontTestCases
