/*
 * Exercises printf-style texts from three sides: whether a format fits the kinds of its arguments,
 * what comes out when it is formatted, and where a text is cut to a byte limit. The first three
 * tests call TextFormat directly and need no tables. The last goes through StrUtils, which finds
 * its texts by key only once a configuration center has been created over the sandbox's tables.
 */
#include <gtest/gtest.h>

#include "ConfigCenter.h"
#include "GameTables.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "TextFormat.h"

namespace TextFormatTestCases {

namespace {

using HalvornGame::StrUtils;
using HalvornGame::TextFormat;
using Arg = TextFormat::Arg;

struct FormatCase {
    const char* format;
    // Only the kinds of the arguments, in the order the conversions take them; no values are
    // needed to judge a format.
    std::vector<Arg> args;
    bool accepted;
};

TEST(TextFormatTest, ConversionsAreCheckedAgainstTheArguments) {
    // Size counts as well as kind: %ld refuses an Int just as %d refuses a Long. %hd and %hhu
    // still take an Int, because short and char values are promoted to int in a variadic call.
    const FormatCase cases[] = {
        {"plain", {}, true},
        {"100%% sure", {}, true},
        {"%d m", {Arg::Int}, true},
        {"%05.2f and %-8s", {Arg::Double, Arg::String}, true},
        {"%u %x %c %hd", {Arg::Int, Arg::Int, Arg::Int, Arg::Int}, true},
        {"%lld %ld", {Arg::Long, Arg::Long}, true},
        {"%d", {Arg::Int, Arg::String}, true}, // extra arguments are never read
        {"no conversion", {Arg::Int}, true},
        {"%d %d", {Arg::Int}, false}, // more conversions than arguments
        {"%s", {Arg::Int}, false},
        {"%d", {Arg::String}, false},
        {"%f", {Arg::Int}, false},
        {"%ld", {Arg::Int}, false},
        {"%d", {Arg::Long}, false},
        {"%n", {Arg::Int}, false},
        {"%hn", {Arg::Int}, false},
        {"%p", {Arg::Int}, false},
        {"%*d", {Arg::Int, Arg::Int}, false},
        {"%.*s", {Arg::Int, Arg::String}, false},
        {"%1$d", {Arg::Int}, false},
        // Widths and precisions beyond the 511-byte cut only make the C library allocate.
        {"%511d %.511f", {Arg::Int, Arg::Double}, true},
        {"%512d", {Arg::Int}, false},
        {"%hhu %hd", {Arg::Int, Arg::Int}, true},
        {"%hhhu", {Arg::Int}, false},
        {"%llld", {Arg::Long}, false},
        {"%.1111111111G", {Arg::Double}, false},
        {"%99999999999999999999d", {Arg::Int}, false},
        {"%lls", {Arg::String}, false},
        {"%zd", {Arg::Int}, false},
        {"ends with %", {Arg::Int}, false},
        {"%-", {Arg::Int}, false},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(TextFormat::Accepts(c.format, c.args.data(), c.args.size()), c.accepted) << c.format;
    }
    EXPECT_FALSE(TextFormat::Accepts(nullptr, nullptr, 0));
}

TEST(TextFormatTest, FormatsOrShowsTheTextAsItStands) {
    testsupport::LogCapture log;
    // 0.25 is exact in binary, so one decimal is a tie, and the expected 0.2 is that tie rounded
    // to the even digit.
    EXPECT_EQ(TextFormat::Format("%s scored %d (%.1f)", 255, std::string("Ann"), 12, 0.25),
              "Ann scored 12 (0.2)");
    // 2 to the 40th does not fit 32 bits, so a value narrowed on its way would show here.
    EXPECT_EQ(TextFormat::Format("%lld", 255, int64_t{1} << 40), "1099511627776");
    // Must come before the misfit below, which puts this very message into the same capture.
    EXPECT_FALSE(log.Contains("does not fit"));
    EXPECT_EQ(TextFormat::Format("%s%n", 255, 7), "%s%n");
    EXPECT_TRUE(log.Contains("does not fit its arguments"));
}

TEST(TextFormatTest, CutsNeverSplitACharacter) {
    const std::string two = "\xC3\xA9";       // 2 bytes
    const std::string three = "\xE4\xB8\xAD"; // 3 bytes
    const std::string four = "\xF0\x9F\x98\x80";
    // With "a" and a two-byte character, limit 2 would keep half of the character, so only "a" is
    // left; limit 3 keeps both.
    const struct {
        std::string text;
        size_t limit;
        std::string cut;
    } cases[] = {
        {"abc", 5, "abc"},         {"abcdef", 3, "abc"},          {"a" + two, 2, "a"},
        {"a" + two, 3, "a" + two}, {three + three, 5, three},     {three + three, 4, three},
        {"ab" + four, 5, "ab"},    {"ab" + four, 6, "ab" + four}, {four, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFormat::Cut(c.text, c.limit), c.cut) << c.text << " " << c.limit;
    }
}

TEST(TextFormatTest, StringUtilitiesLookUpAndCutAt511Bytes) {
    gametables::TableSandbox tables;
    tables.Write("TextInfo.bin",
                 gametables::Table({gametables::Text("TEXT_Long", std::string(300, 'x') + "%s"),
                                    gametables::Text("TEXT_Score", "Score %d")},
                                   640));
    tables.UseCenterChecker();
    EXPECT_EQ(StrUtils::GetLocalizetionString("TEXT_Score"), ""); // no configuration center yet
    // The key that gave an empty text above is found after this, so the table has to be written
    // before PreInit.
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->PreInit();
    EXPECT_EQ(StrUtils::GetLocalizetionString("TEXT_Score"), "Score %d");
    EXPECT_EQ(StrUtils::GetLocalizetionString("TEXT_None"), "");
    EXPECT_EQ(StrUtils::GetLocalizetionStringWithArgs("TEXT_Score", 42), "Score 42");
    // A string does not fit %d, so the text comes back with its conversion still in it.
    EXPECT_EQ(StrUtils::GetLocalizetionStringWithArgs("TEXT_Score", "42"), "Score %d");
    const std::string longText = StrUtils::GetLocalizetionStringWithArgs("TEXT_Long", std::string(300, 'y'));
    // 300 + 211 = 511 bytes: the last 89 of the 300 inserted characters are cut off.
    EXPECT_EQ(longText, std::string(300, 'x') + std::string(211, 'y'));
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

} // namespace

} // namespace TextFormatTestCases
