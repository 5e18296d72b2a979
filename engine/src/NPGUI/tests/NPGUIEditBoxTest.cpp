/*
 * Checks masking, hints, scrolling, touch selection, the caret and row splitting of single-line
 * and multi-line edit boxes. Setup places a box at (10, 20) with 16-pixel text, and Touch turns
 * positions inside it into presses and drags. Record renders a control's foreground into a pool of
 * its own and returns the horizontal extent, which tests compare with widths measured by the font.
 * Expected widths thus follow the font in use and are not fixed pixel counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NP2DSRenderPool.h"
#include "NPGUICaret.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUIEditBox.h"
#include "NPGUIMultiEditBox.h"

namespace NPGUIEditBoxTestCases {

namespace {

using npgui_test::Place;

// The horizontal extent of what a control's foreground records, in screen pixels.
struct Extent {
    // The limits start out inverted so that the first vertex sets both. Without quads they stay
    // that way, and right minus left means nothing.
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    uint32_t quads = 0;
};

// Edit boxes at (10, 20) drawing 16-pixel text on the font fixture's screen.
class EditBoxTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        // Set before the box is placed, after the base has set up the font. The value is global,
        // so TearDown puts it back to zero.
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        Setup(box, 200.0f, 40.0f);
    }
    void TearDown() override {
        NPConfig::mGUIDesktop = NPVector2(0.0f, 0.0f);
        FontFixture::TearDown();
    }
    static void Setup(NPGUIEditBox& b, float w, float h) {
        // With a scale of 0 the offset alone counts, giving 16-pixel text whatever the screen
        // size.
        Place(&b, 10.0f, 20.0f, w, h);
        b.SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
    }
    // Measures with the current font and drawing of box and applies no mask, so a test for a
    // password passes the asterisks itself.
    int32_t Width(const std::wstring& text) {
        return mFont->MearsureSizeW(text, box.GetRealFontInfo(), box.GetRealFontDraw());
    }
    static Extent Record(NPGUIControl& control) {
        NP2DSRenderPool pool;
        NP2DSRenderUtil::sInstance->SetRenderPool(&pool);
        control.RenderFore();
        // The pool is local, so the renderer must let go of it before this function returns.
        NP2DSRenderUtil::sInstance->SetRenderPool(nullptr);
        Extent extent;
        extent.quads = pool.GetElementCount();
        for (uint32_t i = 0; i < pool.GetElementCount(); ++i) {
            for (const NP2DSRenderPool::Vertex& v : pool.GetElement(i).vertices) {
                extent.left = std::min(extent.left, v.x);
                extent.right = std::max(extent.right, v.x);
            }
        }
        // Released only after the vertices have been read into the extent.
        pool.DelElement();
        return extent;
    }
    static void Touch(NPGUIEditBox& b, float x, float y, bool down) {
        // The event carries the screen position and the local one. A local (190, 10) becomes (200,
        // 30) on screen, which holds just for boxes placed by Setup.
        NPGUIMouseEventArgs args(&b, NPVector2(10.0f + x, 20.0f + y), NPVector2(x, y));
        if (down) {
            b.OnMouseDown(args);
        } else {
            b.OnMouseDrag(args);
        }
    }

    NPGUIEditBox box;
};

TEST_F(EditBoxTest, APasswordIsMeasuredAndDrawnAsAsterisksAndTheCaretStandsAfterThem) {
    box.SetPassword(true);
    box.SetText(L"iii");
    box.SetCaretIndex(3);
    box.SetCaretVisible();
    box.SetCaretRT();
    const int32_t masked = Width(L"***");
    // If both texts were equally wide, the checks below could not tell a masked box from an
    // unmasked one.
    ASSERT_NE(masked, Width(L"iii"));
    const NPRect& caret = box.GetCaret()->GetCaretRT();
    // The caret starts where the asterisks end, counted from the box's left edge at 10, and spans
    // the box's full height from 20 to 60.
    EXPECT_EQ(caret.left, 10 + masked);
    EXPECT_EQ(caret.right - caret.left, NPGUIEditBox::kCaretWidth);
    EXPECT_EQ(caret.top, 20);
    EXPECT_EQ(caret.bottom, 60);
    const Extent drawn = Record(box);
    // The tolerance allows for glyph quads that do not fill the measured advance exactly.
    EXPECT_NEAR(drawn.right - drawn.left, static_cast<float>(masked), 3.0f);
}

TEST_F(EditBoxTest, AnEmptyBoxShowsItsHintUnmaskedInTheHintDrawing) {
    // Password mode is on to show that the mask applies to typed text and not to the hint.
    box.SetPassword(true);
    box.SetHintText(L"iiiiiiii");
    NPFontDraw hint;
    hint.mNormalColor = NPColor(1.0f, 0.0f, 0.0f, 1.0f);
    box.SetHintTextDraw(hint);
    EXPECT_EQ(box.GetRealFontDraw().mNormalColor, hint.mNormalColor);
    const Extent drawn = Record(box);
    EXPECT_GT(drawn.quads, 0u);
    EXPECT_NEAR(drawn.right - drawn.left, static_cast<float>(Width(L"iiiiiiii")), 3.0f);
    // The first character switches to the text's own drawing.
    box.SetText(L"a");
    EXPECT_EQ(box.GetRealFontDraw().mNormalColor, NPFontDraw::Default.mNormalColor);
}

TEST_F(EditBoxTest, TheBoxScrollsOneCharacterAtATimeToTheCaretAndBackExactly) {
    NPGUIEditBox narrow;
    Setup(narrow, 60.0f, 40.0f);
    narrow.SetText(L"abcdefghijklmnopqrst");
    narrow.SetCaretIndex(20);
    narrow.SetCaretVisible();
    const uint32_t first = narrow.GetFirstShowIndex();
    ASSERT_GT(first, 0u);
    // The first shown index plus the number of characters shown reaches 20, so the end of the text
    // is in view.
    EXPECT_GE(first + narrow.GetShowCount(), 20u);
    // The smallest scroll that shows the caret: one character less does not.
    narrow.SetCaretIndex(20);
    NPGUIEditBox probe;
    Setup(probe, 60.0f, 40.0f);
    probe.SetText(L"abcdefghijklmnopqrst");
    probe.SetCaretIndex(first - 1);
    probe.SetCaretVisible();
    EXPECT_LT(first - 1 + probe.GetShowCount(), 20u);
    // Index 2 lies left of the visible part, so the box scrolls back just far enough to make that
    // character the first one shown.
    narrow.SetCaretIndex(2);
    narrow.SetCaretVisible();
    EXPECT_EQ(narrow.GetFirstShowIndex(), 2u);
}

TEST_F(EditBoxTest, ATouchPastTheTextPutsTheCaretAtItsEnd) {
    box.SetText(L"ab");
    // The position is still inside the 200-pixel box but well past two characters, so the caret
    // stops at the text length, 2.
    Touch(box, 190.0f, 10.0f, true);
    EXPECT_EQ(box.GetCaretIndex(), 2u);
    Touch(box, 0.0f, 10.0f, true);
    EXPECT_EQ(box.GetCaretIndex(), 0u);
    NPGUIEditBox empty;
    Setup(empty, 200.0f, 40.0f);
    Touch(empty, 50.0f, 10.0f, true);
    EXPECT_EQ(empty.GetCaretIndex(), 0u);
}

TEST_F(EditBoxTest, OnlyAHorizontalDragBeyondEightPixelsSelectsInEitherDirection) {
    box.SetText(L"abcdefgh");
    const float end = static_cast<float>(Width(L"abcdefgh"));
    Touch(box, 1.0f, 10.0f, true);
    // From 1 to 9 is a move of exactly eight pixels, which is not yet beyond the threshold.
    Touch(box, 9.0f, 10.0f, false);
    EXPECT_FALSE(box.HasSelection());
    Touch(box, end + 20.0f, 10.0f, false);
    EXPECT_EQ(box.GetSelStart(), 0u);
    EXPECT_EQ(box.GetSelEnd(), 8u);
    EXPECT_EQ(box.GetCaretIndex(), 8u);
    // A new touch clears it; dragging leftwards from the end selects backwards.
    Touch(box, end + 20.0f, 10.0f, true);
    EXPECT_FALSE(box.HasSelection());
    // The caret follows the finger to 0 while start and end stay in ascending order, so a backward
    // drag gives the same range as a forward one.
    Touch(box, 0.0f, 10.0f, false);
    EXPECT_EQ(box.GetSelStart(), 0u);
    EXPECT_EQ(box.GetSelEnd(), 8u);
    EXPECT_EQ(box.GetCaretIndex(), 0u);
    // A text change clears the selection and keeps the caret inside the text.
    box.SetText(L"ab");
    EXPECT_FALSE(box.HasSelection());
}

TEST(CaretTest, ShowsForHalfASecondThenBlinks) {
    NPGUICaret caret;
    caret.Update(0.3f);
    // Reset must discard the 0.3 seconds already counted; otherwise the first step of 0.5 would
    // run past the half second.
    caret.Reset();
    const struct {
        float dt;
        bool shown;
    } steps[] = {{0.5f, true}, {0.01f, false}, {0.25f, false}, {0.26f, true}, {0.7f, false}, {0.1f, false}};
    // Added up, the steps reach 0.5, 0.51, 0.76, 1.02, 1.72 and 1.82 seconds. The caret shows up
    // to 0.5, hides until 1.0, shows until 1.5 and then hides again, which gives the listed
    // results.
    for (const auto& step : steps) {
        caret.Update(step.dt);
        EXPECT_EQ(caret.IsShown(), step.shown) << step.dt;
    }
}

TEST_F(EditBoxTest, TwoCharactersGetALineFeedAndFormOneRowOfThree) {
    NPGUIMultiEditBox multi;
    Setup(multi, 200.0f, 100.0f);
    multi.SetText(L"ab");
    // Setting the text appends a line feed, so the single row starts at 0 and counts three
    // characters.
    EXPECT_EQ(multi.GetText(), L"ab\n");
    ASSERT_EQ(multi.GetLines().size(), 1u);
    EXPECT_EQ(multi.GetLines()[0], (NPGUIMultiEditBox::LineInfo{0, 3}));
    multi.SetCaretIndex(2);
    // Index 2 is the line feed itself, which still belongs to the row it ends.
    EXPECT_EQ(multi.GetLineIndexByIndex(2), 0u);
    multi.SetCaretRT();
    const NPRect& caret = multi.GetCaret()->GetCaretRT();
    EXPECT_EQ(caret.right - caret.left, NPGUIMultiEditBox::kCaretWidth);
    EXPECT_EQ(caret.bottom - caret.top, multi.GetRowHeight());
}

TEST_F(EditBoxTest, LineFeedsStartRowsAndATouchBelowTheLastRowLandsInIt) {
    NPGUIMultiEditBox multi;
    Setup(multi, 200.0f, 100.0f);
    multi.SetText(L"ab\ncd\nef");
    ASSERT_EQ(multi.GetLines().size(), 3u);
    // A row counts its line feed, so with the one appended at the end the three rows start at 0, 3
    // and 6 and hold three characters apiece.
    EXPECT_EQ(multi.GetLines()[1], (NPGUIMultiEditBox::LineInfo{3, 3}));
    EXPECT_EQ(multi.GetLines()[2], (NPGUIMultiEditBox::LineInfo{6, 3}));
    const int32_t row = multi.GetRowHeight();
    // A row height of zero would put the touch below at the top of the box and make the check
    // meaningless.
    ASSERT_GT(row, 0);
    // Ten rows down is far below the third row. The touch is taken as one in the last row, and x 0
    // selects its first character, index 6.
    const uint32_t index = multi.GetTextIndexByPosition(NPVector2(0.0f, static_cast<float>(row * 10)));
    EXPECT_EQ(index, 6u);
    EXPECT_EQ(multi.GetLineIndexByIndex(index), 2u);
    // An index beyond the nine stored characters is also assigned to the last row.
    EXPECT_EQ(multi.GetLineIndexByIndex(100), 2u);
}

TEST_F(EditBoxTest, NarrowOrResizedMultiLineBoxesSplitAndTerminate) {
    NPGUIMultiEditBox multi;
    Setup(multi, 60.0f, 100.0f);
    multi.SetText(L"one two three four");
    EXPECT_GT(multi.GetLines().size(), 1u);
    // A width in which nothing fits ends the split instead of looping.
    Setup(multi, 1.0f, 100.0f);
    // Both no row and a single row are accepted; what counts is that the split comes to an end.
    EXPECT_LE(multi.GetLines().size(), 1u);
    Setup(multi, 400.0f, 100.0f);
    // Placing the box anew is enough to split the text again, without another SetText.
    EXPECT_EQ(multi.GetLines().size(), 1u);
    // An empty box draws nothing, not even a hint.
    multi.SetText(L"");
    multi.SetHintText(L"hint");
    // Even an empty text is stored with its line feed, so the length is 1 and not 0.
    EXPECT_EQ(multi.GetText(), L"\n");
    EXPECT_EQ(Record(multi).quads, 0u);
}

} // namespace

} // namespace NPGUIEditBoxTestCases
