// Mixed Chinese and Latin text wrapped in a rectangle with an outline and a shadow, drawn through
// the batcher and read back: every line band holds glyph, outline and shadow pixels, nothing is
// drawn outside the clip rectangle or below the last line. The frame is written as a PNG whose
// path the test reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPFontTestFixture.h"

namespace NPFontScreenshotTestCases {

namespace {

// Where test artefacts go: HALVORN_TEST_OUTPUT_DIR, else "test-output" in the working folder.
std::string OutputFolder() {
    const char* env = std::getenv("HALVORN_TEST_OUTPUT_DIR");
    const std::string dir = env != nullptr && *env != '\0' ? env : "test-output";
    mkdir(dir.c_str(), 0755);
    return dir;
}

struct Counts {
    int glyph = 0;   // white
    int outline = 0; // red
    int shadow = 0;  // blue
    int other = 0;   // anything not black
};

class NPFontScreenshotTest : public fonttest::FontFixture {
protected:
    Counts Count(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1) const {
        Counts c;
        for (int y = std::max(0, y0); y < std::min(mH, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(mW, x1); ++x) {
                const uint8_t* p =
                    &rgba[(static_cast<size_t>(y) * static_cast<size_t>(mW) + static_cast<size_t>(x)) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    ++c.glyph;
                } else if (p[0] > 150 && p[1] < 60 && p[2] < 60) {
                    ++c.outline;
                } else if (p[2] > 150 && p[0] < 60 && p[1] < 60) {
                    ++c.shadow;
                } else if (p[0] > 8 || p[1] > 8 || p[2] > 8) {
                    ++c.other;
                }
            }
        }
        return c;
    }
};

TEST_F(NPFontScreenshotTest, WrappedChineseAndLatinWithOutlineAndShadow) {
    ASSERT_GE(mW, 320);
    ASSERT_GE(mH, 240);
    const NPFontInfo font(0, 16, 2, 0);
    NPFontDraw draw;
    draw.mDrawFlag = NPFontDraw::kFlagShadow;
    draw.mShadowOrien = 0;
    draw.mShadowWidth = 2;
    draw.mNormalColor = NPColor(1, 1, 1, 1);
    draw.mStrokeColor = NPColor(1, 0, 0, 1);
    draw.mShadowColor = NPColor(0, 0, 1, 1);
    const std::wstring text = L"Halvorn \u8DD1\u9177\u6E38\u620F runs on Linux: \u4E2D\u6587\u4E0E Latin "
                              L"\u6DF7\u6392\uFF0C\u81EA\u52A8\u6362\u884C\u3002";
    const NPRect rect(20, 20, 300, 230);
    const int32_t step = mFont->LineStep(font, draw);
    const int32_t height = mFont->MearsureSizeH(text, font, draw, rect, false);
    const int32_t lines = height / step;
    ASSERT_GE(lines, 3) << "the text must wrap";
    ASSERT_LT(rect.top + height + step, rect.bottom) << "room below the last line stays empty";

    NP2DSRenderUtil::sInstance->SetCliped(true);
    NP2DSRenderUtil::sInstance->SetClipRT(rect);
    mFont->DrawTextW(text, font, draw, rect, false, false, NPVector2());
    NP2DSRenderStep::sInstance->RenderImmediate();
    const std::vector<uint8_t> rgba = mContext->ReadAll();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(mW) * static_cast<size_t>(mH) * 4);

    const std::string path = OutputFolder() + "/NPFontScreenshotTest_wrapped_text.png";
    ASSERT_TRUE(fonttest::WritePng(path, mW, mH, rgba)) << path;
    RecordProperty("screenshot", path);
    std::printf("screenshot: %s\n", path.c_str());

    for (int32_t i = 0; i < lines; ++i) {
        const int32_t top = rect.top + i * step;
        const Counts c = Count(rgba, rect.left, top, rect.right, top + step);
        EXPECT_GT(c.glyph, 20) << "line " << i;
        EXPECT_GT(c.outline, 20) << "line " << i;
        EXPECT_GT(c.shadow, 5) << "line " << i;
    }
    // Outside the clip rectangle and below the last line (shadow and outline reach at most a few
    // pixels past their line) nothing is drawn.
    const Counts below = Count(rgba, rect.left, rect.top + height + 4, rect.right, rect.bottom);
    EXPECT_EQ(below.glyph + below.outline + below.shadow + below.other, 0);
    const Counts right = Count(rgba, rect.right, 0, mW, mH);
    const Counts left = Count(rgba, 0, 0, rect.left, mH);
    const Counts above = Count(rgba, rect.left, 0, rect.right, rect.top);
    EXPECT_EQ(right.glyph + right.outline + right.shadow + right.other, 0);
    EXPECT_EQ(left.glyph + left.outline + left.shadow + left.other, 0);
    EXPECT_EQ(above.glyph + above.outline + above.shadow + above.other, 0);
}

} // namespace

} // namespace NPFontScreenshotTestCases
