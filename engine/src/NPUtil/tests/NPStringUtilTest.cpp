/*
 * Pins down the string helpers, mostly through tables whose rows run through one test body per
 * helper. Decoding and splitting are checked in both their returning form and the form that fills
 * a caller's buffer, which must agree and leave nothing of the old contents. A separate loop joins
 * encoder and decoder by sending 65536 characters through both.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "NPStringUtil.h"

namespace NPStringUtilTestCases {

namespace {

// The input is a std::string rather than a char pointer so that a row can contain a zero byte, as
// EmbeddedNul does with an explicit length of 3.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::wstring expected;
};

class NPStringUtilDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(NPStringUtilDecodeTest, Decodes) {
    EXPECT_EQ(NPStringUtil::UTF8ToUnicode(GetParam().bytes), GetParam().expected);
    // The buffer form replaces what the buffer held and keeps its storage (no new allocation).
    std::wstring buffer(64, L'x');
    // The decoder reserves one unit per input byte. The longest row has 8 bytes, so a buffer of 64
    // already has room and the address must stay the same; a row of more than 64 bytes could break
    // this check.
    const wchar_t* storage = buffer.data();
    NPStringUtil::UTF8ToUnicode(GetParam().bytes, buffer);
    EXPECT_EQ(buffer, GetParam().expected);
    EXPECT_EQ(buffer.data(), storage);
}

// Some literals are split because a hex escape takes in all hex digits that follow: "\x80"
// directly before an a or b would be read as one longer number. In ThreeByte, E4 BD A0 gives
// 0x4000 + 0xF40 + 0x20 = 0x4F60. In LeadFollowedByLead, the first C3 finds no continuation byte
// and becomes a space, while the second joins A9 to form 0xE9.
INSTANTIATE_TEST_SUITE_P(
    Table, NPStringUtilDecodeTest,
    ::testing::Values(DecodeCase{"ThreeByte", "\xE4\xBD\xA0", L"\x4F60"},
                      DecodeCase{"TwoByte", "\xC3\xA9", L"\xE9"},
                      DecodeCase{"Ascii", "Logo.png", L"Logo.png"},
                      DecodeCase{"EmbeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
                      DecodeCase{"Mixed", "a\xC3\xA9\xE4\xBD\xA0z", L"a\xE9\x4F60z"},
                      DecodeCase{"LargestTwoAndThreeByte", "\xDF\xBF\xEF\xBF\xBF", L"\x7FF\xFFFF"},
                      // Characters above U+FFFF have no unit of their own: one space each.
                      DecodeCase{"AboveBmpIsOneSpace", "\xF0\x9F\x98\x80", L" "},
                      DecodeCase{"AboveBmpBetweenLetters",
                                 "a\xF0\x9F\x98\x80"
                                 "b",
                                 L"a b"},
                      DecodeCase{"FiveByteFormIsOneSpace",
                                 "\xF8\x88\x80\x80\x80"
                                 "a",
                                 L" a"},
                      DecodeCase{"SixByteFormIsOneSpace",
                                 "\xFC\x84\x80\x80\x80\x80"
                                 "a",
                                 L" a"},
                      // Malformed input: one space per broken sequence, never eating the next character.
                      DecodeCase{"StrayContinuationKeepsFollowingText",
                                 "\x80"
                                 "abcdefg",
                                 L" abcdefg"},
                      DecodeCase{"RunOfStrayContinuations",
                                 "\x80\xBF"
                                 "a",
                                 L"  a"},
                      DecodeCase{"LoneLeadAtEnd", "\xC3", L" "},
                      DecodeCase{"TruncatedThreeByteAtEnd", "a\xE4\xBD", L"a "},
                      DecodeCase{"LeadFollowedByAscii",
                                 "\xC3"
                                 "a",
                                 L" a"},
                      DecodeCase{"ThreeByteCutByAscii",
                                 "\xE4\xBD"
                                 "x",
                                 L" x"},
                      DecodeCase{"FourByteCutByAscii",
                                 "\xF0\x9F\x98"
                                 "a",
                                 L" a"},
                      DecodeCase{"LeadFollowedByLead", "\xC3\xC3\xA9", L" \xE9"},
                      DecodeCase{"InvalidByteFF",
                                 "\xFF"
                                 "a",
                                 L" a"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct EncodeCase {
    const char* name;
    std::wstring units;
    std::string expected;
};

class NPStringUtilEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(NPStringUtilEncodeTest, Encodes) {
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(GetParam().units), GetParam().expected);
}

// Boundaries takes the last value of the one- and two-byte forms, 0x7F and 0x7FF, and the values
// right after them, where the output grows by a byte. The unit -1 goes through the one-byte branch
// because the encoder compares signed values, so its low byte FF comes out, which is not valid
// UTF-8. The rows above 0xFFFF need a 32-bit wchar_t.
INSTANTIATE_TEST_SUITE_P(Table, NPStringUtilEncodeTest,
                         ::testing::Values(EncodeCase{"ThreeByte", L"\x4F60", "\xE4\xBD\xA0"},
                                           EncodeCase{"TwoByte", L"\xE9", "\xC3\xA9"},
                                           EncodeCase{"AboveBmpDropped", L"\x1F600", ""},
                                           EncodeCase{"AboveBmpDroppedBetweenLetters",
                                                      L"a\x1F600"
                                                      L"b",
                                                      "ab"},
                                           EncodeCase{"Boundaries", L"\x7F\x80\x7FF\x800\xFFFF",
                                                      "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
                                           EncodeCase{"NegativeUnitIsItsLowByte",
                                                      std::wstring(1, static_cast<wchar_t>(-1)), "\xFF"}),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                             return std::string(info.param.name);
                         });

// Surrogate values 0xD800 to 0xDFFF are included: both directions treat them as ordinary
// three-byte characters. The loop ends only where wchar_t is wider than 16 bits, since a 16-bit c
// would wrap to 0 after 0xFFFF.
TEST(NPStringUtilTest, EveryBmpCharacterSurvivesARoundTrip) {
    for (wchar_t c = 0; c <= 0xFFFF; ++c) {
        const std::wstring one(1, c);
        // ASSERT rather than EXPECT stops at the first bad character instead of reporting up to
        // 65536 failures.
        ASSERT_EQ(NPStringUtil::UTF8ToUnicode(NPStringUtil::UnicodeToUTF8(one)), one)
            << "U+" << std::hex << c;
    }
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

class NPStringUtilSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NPStringUtilSplitTest, SplitsAtComma) {
    EXPECT_EQ(NPStringUtil::Split(GetParam().text, ','), GetParam().expected);
    // The views replace what the vector held before.
    std::vector<std::string_view> views = {"left", "over", "from", "before", "here"};
    // The vector starts with five pieces, more than any row expects, so a leftover would show up.
    // The views point into the parameter's text, which stays alive through the comparison.
    NPStringUtil::SplitViews(GetParam().text, ',', views);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().expected);
}

// A separator closes the piece before it, and text after the last one is added only if there is
// some. So ",," gives two empty pieces, not three, and "a,b," ends after "b" because the next
// start, 4, equals the length.
INSTANTIATE_TEST_SUITE_P(
    Table, NPStringUtilSplitTest,
    ::testing::Values(SplitCase{"EmptyPieceBetween", "a,,b", {"a", "", "b"}},
                      SplitCase{"NoPieceAfterLast", "a,b,", {"a", "b"}},
                      SplitCase{"EmptyPieceFirst", ",a", {"", "a"}}, SplitCase{"EmptyString", "", {}},
                      SplitCase{"NoSeparator", "abc", {"abc"}}, SplitCase{"OnlySeparators", ",,", {"", ""}},
                      SplitCase{"Numbers", "1.5,2,-3", {"1.5", "2", "-3"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Blank lines and comments go; the blanks around a line and a closing carriage return go with
// them; a '#' after the start belongs to the line.
TEST(NPStringUtilListLines, KeepsTheListedLinesTrimmed) {
    // The path line ends in two spaces and a carriage return, so all three must be trimmed from
    // the end, in whatever order they come. The indented comment shows that '#' is tested after
    // trimming, and "last" shows that a final line needs no newline.
    const std::string text =
        "# heading\n\n  Texture/a.png  \r\n\t# indented comment\n \t \r\nb # not a comment\nlast";
    EXPECT_EQ(NPStringUtil::ListLines(text),
              (std::vector<std::string>{"Texture/a.png", "b # not a comment", "last"}));
    EXPECT_TRUE(NPStringUtil::ListLines("").empty());
    // Text made only of blank lines and a bare '#' must give no entries, not empty ones.
    EXPECT_TRUE(NPStringUtil::ListLines("\n\n#\n").empty());
}

struct StartCase {
    const char* name;
    std::string text;
    bool expected;
};

class NPStringUtilStartWithTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(NPStringUtilStartWithTest, LoopTimesPrefix) {
    EXPECT_EQ(NPStringUtil::StartWith(GetParam().text, "LoopTimes;"), GetParam().expected);
}

// StartWith finds the first occurrence of the prefix and then looks at the bytes before it. In
// AfterHighByte these are C2 and A0, which are -62 and -96 as signed bytes and so pass as blanks.
// In AfterText the 'x' is 120, above 32, and the answer is false. Truncated lacks the final
// semicolon, so the prefix is not found at all.
INSTANTIATE_TEST_SUITE_P(Table, NPStringUtilStartWithTest,
                         ::testing::Values(StartCase{"AtStart", "LoopTimes;3;5", true},
                                           StartCase{"AfterSpaces", "  LoopTimes;3;5", true},
                                           StartCase{"AfterTabAndNewline", "\t\nLoopTimes;1", true},
                                           StartCase{"AfterHighByte", "\xC2\xA0LoopTimes;1", true},
                                           StartCase{"OtherKey", "Speed;2", false},
                                           StartCase{"AfterText", "x LoopTimes;3", false},
                                           StartCase{"SharesLettersOnly", "offset;1", false},
                                           StartCase{"Truncated", "LoopTimes", false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(NPStringUtilTest, SetUpperTouchesOnlyAsciiLetters) {
    EXPECT_EQ(NPStringUtil::SetUpper("Logo.png"), "LOGO.PNG");
    // The characters `, {, @ and [ sit directly beside the ranges a-z and A-Z, so a bound that is
    // off by one would change them. C3 A9 is a two-byte letter whose bytes must both stay as they
    // are.
    EXPECT_EQ(NPStringUtil::SetUpper("az{`@[\xC3\xA9"), "AZ{`@[\xC3\xA9");
}

} // namespace

} // namespace NPStringUtilTestCases
