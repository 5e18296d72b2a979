// Measuring and line breaking against a table of glyph widths, so every expected number can be
// worked out by hand: letters are 10 pixels wide, the space 5, 'W' 30, ideographs 16.
#include "NPFontLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NPFontLayoutTestCases {

namespace {

int32_t TableWidth(wchar_t c) {
    if (c == L' ') {
        return 5;
    }
    if (c == L'W') {
        return 30;
    }
    if (c >= 0x4E00) {
        return 16;
    }
    return 10;
}

NPFontLayout Layout(int32_t spacing) {
    return NPFontLayout(TableWidth, spacing);
}

// Lines written as their text, "|" closing a line that ended (newline or break).
std::vector<std::wstring> Show(const std::wstring& text, const std::vector<NPFontLayout::Line>& lines) {
    std::vector<std::wstring> out;
    for (const NPFontLayout::Line& l : lines) {
        out.push_back(text.substr(l.begin, l.end - l.begin) + (l.ended ? L"|" : L""));
    }
    return out;
}

struct WidthCase {
    const char* name;
    std::wstring text;
    int32_t spacing;
    int32_t width;
};

class MeasureWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(MeasureWidth, SumsGlyphsAndSpacing) {
    EXPECT_EQ(Layout(GetParam().spacing).MeasureWidth(GetParam().text), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeasureWidth,
    testing::Values(WidthCase{"Empty", L"", 3, 0}, WidthCase{"OneCharNoTrailingSpacing", L"a", 3, 10},
                    WidthCase{"TwoChars", L"ab", 3, 23},
                    // The newline at the last index takes the spacing-free place, so both letters get it.
                    WidthCase{"TrailingNewlineAddsSpacing", L"ab\n", 3, 26},
                    WidthCase{"ControlCharSkipped", L"a\tb", 3, 23},
                    WidthCase{"MixedScripts", L"a\u4E2D ", 0, 31},
                    WidthCase{"NegativeSpacing", L"ab", -2, 18}),
    [](const testing::TestParamInfo<WidthCase>& i) { return i.param.name; });

struct WrapCase {
    const char* name;
    std::wstring text;
    int32_t maxWidth;
    int32_t spacing;
    int32_t firstLineWidth;
    std::vector<std::wstring> lines;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksIntoLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(Show(c.text, Layout(c.spacing).Wrap(c.text, c.maxWidth, c.firstLineWidth)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Wrap,
    testing::Values(
        WrapCase{"Empty", L"", 100, 0, 0, {}}, WrapCase{"OneLine", L"ab cd", 100, 0, 0, {L"ab cd"}},
        // Newline counting: each newline closes a line, an empty last line is not one.
        WrapCase{"CharThenNewline", L"a\n", 100, 0, 0, {L"a|"}},
        WrapCase{"NewlineBetween", L"a\nb", 100, 0, 0, {L"a|", L"b"}},
        WrapCase{"TwoNewlines", L"\n\n", 100, 0, 0, {L"|", L"|"}},
        // "abc" fills 30 of 32; the space no longer fits, so the line breaks there and the next
        // one starts at "de", without the space; a run of spaces goes the same way.
        WrapCase{"SpaceAtBreakDropped", L"abc de", 32, 0, 0, {L"abc|", L"de"}},
        WrapCase{"SpacesAtBreakDropped", L"abc   de", 32, 0, 0, {L"abc|", L"de"}},
        WrapCase{"TrailingSpaceAtBreakMakesNoLine", L"abc ", 32, 0, 0, {L"abc|"}},
        // Spaces after a newline are the text's own indent.
        WrapCase{"IndentAfterNewlineKept", L"a\n  b", 100, 0, 0, {L"a|", L"  b"}},
        WrapCase{"SpaceFitsAtLineEnd", L"abc de", 35, 0, 0, {L"abc |", L"de"}},
        // An over-wide word is cut where the line is full, but its last letter never stands alone.
        WrapCase{"OverWideWordSplit", L"abcdefgh", 35, 0, 0, {L"abc|", L"def|", L"gh"}},
        WrapCase{"OverWideWordKeepsNoLoneLastLetter", L"abcdefg", 35, 0, 0, {L"abc|", L"de|", L"fg"}},
        // A web address wider than the line breaks after its dots and slashes, not mid-word.
        WrapCase{"AddressBreaksBetweenItsParts",
                 L"www.halvorn.example/notes",
                 100,
                 0,
                 0,
                 {L"www.|", L"halvorn.|", L"example/|", L"notes"}},
        WrapCase{"AddressAfterWordsStartsItsOwnLine",
                 L"Go to halvorn.example/news",
                 100,
                 0,
                 0,
                 {L"Go to |", L"halvorn.|", L"example/|", L"news"}},
        // Without a mark in the cut line, or with only a lone letter or a mark after it, the cut
        // is the plain one.
        WrapCase{"AddressPartWiderThanTheLine", L"ab/cdefghij", 60, 0, 0, {L"ab/|", L"cdefgh|", L"ij"}},
        WrapCase{"MarkBeforeALoneLastLetterIsNoBreak", L"abcd.e", 50, 0, 0, {L"abc|", L"d.e"}},
        WrapCase{"SchemeKeepsBothSlashes", L"ab://cdefg", 60, 0, 0, {L"ab://|", L"cdefg"}},
        WrapCase{"IdeographsBreakAnywhere",
                 L"\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05",
                 40,
                 0,
                 0,
                 {L"\u4E00\u4E01|", L"\u4E02\u4E03|", L"\u4E04\u4E05"}},
        // The last ideograph of a sentence takes its neighbour along (the line before keeps one),
        // at the text's end, before a newline and before a space alike.
        WrapCase{"LoneLastIdeographTakesItsNeighbour",
                 L"\u4E00\u4E01\u4E02",
                 40,
                 0,
                 0,
                 {L"\u4E00|", L"\u4E01\u4E02"}},
        WrapCase{"LoneIdeographBeforeNewline",
                 L"\u4E00\u4E01\u4E02\n\u4E03",
                 40,
                 0,
                 0,
                 {L"\u4E00|", L"\u4E01\u4E02|", L"\u4E03"}},
        WrapCase{"LoneIdeographBeforeSpace",
                 L"\u4E00\u4E01\u4E02 ab",
                 40,
                 0,
                 0,
                 {L"\u4E00|", L"\u4E01\u4E02 |", L"ab"}},
        WrapCase{"CutLineKeepsOneIdeograph", L"\u4E00\u4E02", 20, 0, 0, {L"\u4E00|", L"\u4E02"}},
        // A closing mark (10 pixels here) never starts a line, and what follows it is no lone
        // ideograph either: "。" alone, then "七。", would be left; "丂七。" goes down.
        WrapCase{"ClosingMarkNeverStartsALine",
                 L"\u4E00\u4E01\u4E02\u4E03\u3002",
                 66,
                 0,
                 0,
                 {L"\u4E00\u4E01|", L"\u4E02\u4E03\u3002"}},
        WrapCase{"LoneIdeographBeforeAClosingMark",
                 L"\u4E00\u4E01\u4E02\u3002",
                 42,
                 0,
                 0,
                 {L"\u4E00|", L"\u4E01\u4E02\u3002"}},
        WrapCase{"ClosingMarkInsideASentence",
                 L"\u4E00\u4E01\uFF0C\u4E02\u4E03\u4E04",
                 34,
                 0,
                 0,
                 {L"\u4E00|", L"\u4E01\uFF0C|", L"\u4E02|", L"\u4E03\u4E04"}},
        // A word is measured with the spacing after each character; the line drops the last one.
        WrapCase{"SpacingCountsInsideWord", L"ab", 24, 2, 0, {L"ab"}},
        // Cut to "a" by the spacing after "b", the rest still joins the line: the line drops the last
        // spacing.
        WrapCase{"CutWordRestStaysOnLine", L"ab", 23, 2, 0, {L"ab"}},
        WrapCase{"SpacingBreaksLine", L"ab", 21, 2, 0, {L"a|", L"b"}},
        WrapCase{"CharWiderThanRectEndsLayout", L"aWb", 20, 0, 0, {L"a"}},
        WrapCase{"FirstCharWiderThanRect", L"W", 20, 0, 0, {}},
        // A text continued after 15 pixels of other content breaks before its first word.
        WrapCase{"ContinuedTextBreaksFirst", L"ab cd", 30, 0, 15, {L"|", L"ab |", L"cd"}},
        WrapCase{"ContinuedTextBreaksAtSpace", L" ab", 30, 0, 28, {L"|", L"ab"}},
        WrapCase{"ContinuedTextFits", L"ab", 30, 0, 10, {L"ab"}}),
    [](const testing::TestParamInfo<WrapCase>& i) { return i.param.name; });

struct WordCase {
    const char* name;
    std::wstring text;
    int32_t maxWidth;
    int32_t spacing;
    std::wstring word;
    int32_t width;
};

class WordInfo : public testing::TestWithParam<WordCase> {};

TEST_P(WordInfo, TakesTheFirstWordThatFits) {
    const WordCase& c = GetParam();
    size_t end = 0;
    const int32_t width = Layout(c.spacing).WordInfo(c.text, 0, c.maxWidth, end);
    EXPECT_EQ(c.text.substr(0, end), c.word);
    EXPECT_EQ(width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Table, WordInfo,
                         testing::Values(WordCase{"StopsAtSpace", L"ab cd", 100, 0, L"ab", 20},
                                         WordCase{"SpaceIsAWord", L" ab", 100, 0, L" ", 5},
                                         WordCase{"SpaceThatDoesNotFit", L" ab", 3, 0, L"", 0},
                                         WordCase{"WidthIncludesSpacing", L"ab", 100, 2, L"ab", 24},
                                         WordCase{"LeadingControlJoinsAtNoWidth", L"\tab", 100, 0, L"\tab",
                                                  20},
                                         WordCase{"ControlEndsWord", L"ab\tc", 100, 0, L"ab", 20},
                                         WordCase{"CutAfterLastFit", L"abc", 25, 0, L"ab", 20}),
                         [](const testing::TestParamInfo<WordCase>& i) { return i.param.name; });

struct WidthTextCase {
    const char* name;
    std::wstring text;
    int32_t maxWidth;
    std::wstring result;
};

class WidthText : public testing::TestWithParam<WidthTextCase> {};

TEST_P(WidthText, KeepsLeadingWordsThatFit) {
    EXPECT_EQ(Layout(0).WidthText(GetParam().text, GetParam().maxWidth), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Table, WidthText,
                         testing::Values(WidthTextCase{"WholeWords", L"ab cd ef", 45, L"ab cd"},
                                         WidthTextCase{"NewlineKeptAndEnds", L"ab\ncd", 100, L"ab\n"},
                                         WidthTextCase{"CutFirstWord", L"abcdef", 35, L"abc"},
                                         WidthTextCase{"CutAddressAfterItsLastMark", L"halvorn.example/news", 100,
                                                       L"halvorn."},
                                         WidthTextCase{"CutAddressKeepsBothSlashes", L"ab://cdefg", 60, L"ab://"},
                                         WidthTextCase{"AddressAfterAWordWaits", L"at halvorn.example/news", 100,
                                                       L"at "},
                                         WidthTextCase{"NothingFits", L"W", 20, L""}),
                         [](const testing::TestParamInfo<WidthTextCase>& i) { return i.param.name; });

struct IndexCase {
    const char* name;
    std::wstring text;
    int32_t spacing;
    int32_t x;
    uint32_t index;
};

class CharIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(CharIndex, FindsTheCharacterUnderX) {
    EXPECT_EQ(Layout(GetParam().spacing).CharIndex(GetParam().text, GetParam().x), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Table, CharIndex,
                         testing::Values(IndexCase{"Negative", L"abc", 0, -1, 0},
                                         IndexCase{"Start", L"abc", 0, 0, 0},
                                         IndexCase{"LastPixelOfFirst", L"abc", 0, 9, 0},
                                         IndexCase{"FirstPixelOfSecond", L"abc", 0, 10, 1},
                                         IndexCase{"PastEnd", L"abc", 0, 30, 3},
                                         IndexCase{"NewlineNotCounted", L"a\nb", 0, 10, 1},
                                         IndexCase{"SpacingWidensSpan", L"abc", 2, 11, 0}),
                         [](const testing::TestParamInfo<IndexCase>& i) { return i.param.name; });

} // namespace

} // namespace NPFontLayoutTestCases
