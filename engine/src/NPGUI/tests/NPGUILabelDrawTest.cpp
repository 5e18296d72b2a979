#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "AllocationCounter.h"
#include "NP2DSRenderPool.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIRecordTestSupport.h"
#include "NPGUIWindow.h"

namespace NPGUILabelDrawTestCases {

namespace {

using npgui_test::Place;

using Box = npgui_test::RecordedBox;

// A 200 x 100 label at (40, 30) drawing "Hi" at 16 pixels, on the font fixture's screen.
class LabelDrawTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        Place(&mLabel, 40.0f, 30.0f, 200.0f, 100.0f);
        mLabel.SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
        mLabel.SetText(L"Hi");
    }
    void TearDown() override {
        NPConfig::mGUIDesktop = NPVector2(0.0f, 0.0f);
        FontFixture::TearDown();
    }

    Box Record(NPGUILabel& label) { return npgui_test::RecordFore(label); }

    Box RecordAligned(uint8_t align) {
        mLabel.SetTextAlign(align);
        return Record(mLabel);
    }

    NPGUILabel mLabel;
};

// A page's first drawn frame rasterises what its hidden labels will show, their text and the
// digits of their font, also under a hidden panel; a shown label draws as before, and later
// frames add nothing.
TEST_F(LabelDrawTest, APagesFirstFramePreparesItsHiddenLabelsGlyphs) {
    NPGUIWindow page;
    Place(&page, 0.0f, 0.0f, 960.0f, 640.0f);
    auto* shown = new NPGUILabel();
    page.AddChild(shown, true);
    Place(shown, 0.0f, 0.0f, 200.0f, 40.0f);
    shown->SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
    shown->SetText(L"Hi");
    auto* result = new NPGUILabel();
    page.AddChild(result, true);
    Place(result, 0.0f, 50.0f, 200.0f, 40.0f);
    result->SetTextFontUnit(NPGUIUnit(0.0f, 24.0f));
    result->SetText(L"Go on");
    result->Hide(false);
    auto* panel = new NPGUIPanel();
    page.AddChild(panel, true);
    panel->Hide(false);
    auto* inner = new NPGUILabel();
    panel->AddChild(inner, true);
    inner->SetTextFontUnit(NPGUIUnit(0.0f, 20.0f));

    page.Hide(false);
    page.Render();
    EXPECT_EQ(mFont->GetSysGlyphCount(), 0u) << "a hidden page prepares nothing";
    page.Show(false);
    page.Render();
    const size_t prepared = mFont->GetSysGlyphCount();
    // At least 'H' and 'i'; 'G', 'o', 'n' and ten digits at 24; ten digits at 20.
    EXPECT_GE(prepared, 2u + 3u + 10u + 10u);
    // Asking for them now rasterises nothing more.
    for (const wchar_t c : std::wstring(L"Gon0123456789")) {
        EXPECT_NE(mFont->GetCharInfo(result->GetRealFontInfo(), c), nullptr);
    }
    for (const wchar_t c : std::wstring(L"0123456789")) {
        EXPECT_NE(mFont->GetCharInfo(inner->GetRealFontInfo(), c), nullptr);
    }
    page.Render();
    EXPECT_EQ(mFont->GetSysGlyphCount(), prepared);
}

TEST_F(LabelDrawTest, EmptyTextRecordsNothing) {
    mLabel.SetText(L"");
    EXPECT_EQ(Record(mLabel).quads, 0u);
    EXPECT_EQ(mFont->GetSysPageCount(), 0u); // not even a glyph was asked for
}

TEST_F(LabelDrawTest, AlignmentPlacesOneLineInTheClientRectangle) {
    const NPFontInfo font = mLabel.GetRealFontInfo();
    const NPFontDraw draw = mLabel.GetRealFontDraw();
    const int32_t spareW = 200 - mFont->MearsureSizeW(L"Hi", font, draw);
    const int32_t spareH = 100 - mFont->LineStep(font, draw);
    ASSERT_GT(spareW, 0);
    ASSERT_GT(spareH, 0);

    const Box topLeft = RecordAligned(0);
    ASSERT_EQ(topLeft.quads, 2u);
    EXPECT_GE(topLeft.left, 40.0f);
    EXPECT_LT(topLeft.left, 44.0f);
    EXPECT_GE(topLeft.top, 30.0f);
    EXPECT_LE(topLeft.bottom, 30.0f + static_cast<float>(100 - spareH));

    struct Case {
        uint8_t align;
        int32_t dx;
        int32_t dy;
    };
    const Case cases[] = {
        {1, spareW / 2, 0},
        {2, spareW, 0},
        {3, 0, spareH / 2},
        {4, spareW / 2, spareH / 2},
        {5, spareW, spareH / 2},
        {8, spareW, spareH},
        {6, 0, spareH},
        {9, 0, 0},
        {200, 0, 0},
    };
    for (const Case& c : cases) {
        const Box box = RecordAligned(c.align);
        EXPECT_EQ(box.left - topLeft.left, static_cast<float>(c.dx)) << int(c.align);
        EXPECT_EQ(box.top - topLeft.top, static_cast<float>(c.dy)) << int(c.align);
    }
}

TEST_F(LabelDrawTest, ClientPaddingInsetsTheTextRectangle) {
    const Box plainTopLeft = RecordAligned(0);
    const Box plainBottomRight = RecordAligned(8);
    mLabel.SetClientPD(NPRect(10, 5, 20, 15));
    const Box topLeft = RecordAligned(0);
    const Box bottomRight = RecordAligned(8);
    EXPECT_EQ(topLeft.left - plainTopLeft.left, 10.0f);
    EXPECT_EQ(topLeft.top - plainTopLeft.top, 5.0f);
    EXPECT_EQ(bottomRight.left - plainBottomRight.left, -20.0f);
    EXPECT_EQ(bottomRight.top - plainBottomRight.top, -15.0f);
}

TEST_F(LabelDrawTest, WrappedTextStaysInTheWidthAndStartsEveryLineAtTheLeft) {
    Place(&mLabel, 40.0f, 30.0f, 70.0f, 200.0f);
    mLabel.SetText(L"one two three four five");
    const Box oneLine = RecordAligned(0);
    EXPECT_GT(oneLine.right, 40.0f + 70.0f); // a single line leaves the rectangle

    mLabel.SetTextSL(false);
    const Box wrapped = RecordAligned(0);
    const float lineStep =
        static_cast<float>(mFont->LineStep(mLabel.GetRealFontInfo(), mLabel.GetRealFontDraw()));
    EXPECT_LE(wrapped.right, 40.0f + 70.0f);
    EXPECT_GT(wrapped.bottom - wrapped.top, 2.0f * lineStep);
    EXPECT_GE(wrapped.left, 40.0f); // glyph bearings differ from line to line
    EXPECT_LT(wrapped.left, 44.0f);
    EXPECT_EQ(RecordAligned(2).left, wrapped.left); // the column does not move wrapped lines
}

TEST_F(LabelDrawTest, RenderScaleAndColourReachTheGlyphs) {
    const Box plain = RecordAligned(0);
    ASSERT_EQ(plain.alpha, 255);

    mLabel.SetScale(NPVector2(2.0f, 2.0f));
    mLabel.SetAlpha(0.5f);
    const Box scaled = RecordAligned(0);
    EXPECT_FLOAT_EQ(scaled.right - scaled.left, 2.0f * (plain.right - plain.left));
    EXPECT_FLOAT_EQ(scaled.left - 40.0f, 2.0f * (plain.left - 40.0f));
    EXPECT_NEAR(scaled.alpha, 128, 1);
}

} // namespace

namespace {

// A label made before a run draws its first line of text (a hint, a name) in the run without
// growing its recording list: the room for a line is taken when the label is made.
TEST_F(LabelDrawTest, AFreshLabelsFirstLineOfTextRecordsWithoutAllocating) {
    const std::wstring line = L"Jump over the rocks, twice!!!";
    ASSERT_GT(line.size(), 16u);
    mLabel.SetText(line);
    mLabel.Render(); // the glyphs are made once, for every label
    mLabel.SetText(L"Hi");
    mLabel.Render(); // and its recordings go back to the shared store
    NPGUILabel other;
    Place(&other, 40.0f, 30.0f, 600.0f, 100.0f);
    other.SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
    other.SetText(L"Hi");
    other.Render(); // its first frame, with a short text
    other.SetText(line);
    const uint64_t before = testsupport::ThreadAllocationCount();
    other.Render();
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    EXPECT_GT(other.GetRenderPool(NPGUIControl::kPoolFore).GetElementCount(), 16u);
}

// Through the control's drawing: the text lands in the fore pool, is recorded again only when it
// changed, and reaches the screen.
TEST_F(LabelDrawTest, TextIsRecordedOnlyWhenItChanges) {
    const auto frame = [this] {
        NPRender::ResetFrameStats();
        mLabel.Render();
        return NPRender::GetStats().poolRecords;
    };
    EXPECT_EQ(frame(), 3u);
    EXPECT_EQ(mLabel.GetRenderPool(NPGUIControl::kPoolFore).GetElementCount(), 2u);
    EXPECT_EQ(frame(), 0u);
    mLabel.SetText(L"Hi"); // already shown
    EXPECT_EQ(frame(), 0u);
    mLabel.SetText(L"Hit");
    EXPECT_EQ(frame(), 3u);
    EXPECT_EQ(mLabel.GetRenderPool(NPGUIControl::kPoolFore).GetElementCount(), 3u);

    NP2DSRenderStep::sInstance->RenderImmediate();
    int lit = 0;
    for (int y = 30; y < 30 + 24; ++y) {
        for (int x = 40; x < 40 + 40; ++x) {
            lit += mContext->ReadPixel(x, y).r > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20) << "white glyphs on the black screen";
}

} // namespace

} // namespace NPGUILabelDrawTestCases
