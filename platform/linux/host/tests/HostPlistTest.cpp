/*
 * Checks reading and writing of plists through given texts, exact output and round trips.
 * ParsePlist turns text into an optional PlistValue, whose tree the tests walk with Find and the
 * As calls; WritePlist turns a tree back into text. Malformed texts must give no value at all, and
 * the limits on depth and number of values are tried both at the bound and one past it. For some
 * limits the reason is checked as well, through a log sink put in place for the length of one
 * parse.
 */
#include "HostPlist.h"
#include "HostLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace HostPlistTestCases {

namespace {

using host::PlistValue;

// The body goes in as it is, without escaping, so a test can place broken markup inside an
// otherwise valid document.
std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Nested(2) gives two opening and two closing array tags: as many levels as depth, with the
// innermost array empty.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return text;
}

TEST(HostPlist, ReadsEveryTypeFromAHandWrittenList) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist SYSTEM \"any.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "  <!-- a comment anywhere is no value -->\n"
        "  <key>name</key>\n"
        "  <string>  two  spaces &amp; &lt;tags&gt; &#233;</string>\n"
        "  <key>empty</key><string/>\n"
        "  <key>count</key><integer> -42 </integer>\n"
        "  <key>big</key><integer>9223372036854775807</integer>\n"
        "  <key>ratio</key><real>2.5</real>\n"
        "  <key>on</key><true/>\n"
        "  <key>off</key><false/>\n"
        "  <key>blob</key><data>\n    AAEC\n    /w==\n  </data>\n"
        "  <key>list</key><array><string>a</string><dict><key>k</key><integer>1</integer></dict>"
        "<array/></array>\n"
        "</dict>\n"
        "</plist>\n";
    std::optional<PlistValue> value = host::ParsePlist(text);
    ASSERT_TRUE(value);
    ASSERT_NE(value->AsDict(), nullptr);
    // Nine keys were written; a tenth entry would mean that the comment had been taken for a
    // value.
    EXPECT_EQ(value->AsDict()->size(), 9u);
    // Spaces inside a string are content and are kept, at the edges too, while those around the
    // integer -42 and inside the data are ignored. The numeric reference 233 becomes the two UTF-8
    // bytes C3 A9.
    EXPECT_EQ(*value->Find("name")->AsString(), "  two  spaces & <tags> \xC3\xA9");
    EXPECT_EQ(*value->Find("empty")->AsString(), "");
    EXPECT_EQ(value->Find("count")->AsInteger(), -42);
    EXPECT_EQ(value->Find("big")->AsInteger(), INT64_MAX);
    EXPECT_EQ(value->Find("ratio")->AsReal(), 2.5);
    EXPECT_EQ(value->Find("on")->AsBoolean(), true);
    EXPECT_EQ(value->Find("off")->AsBoolean(), false);
    // AAEC decodes to 00 01 02 and /w== to the single byte FF, across the line break between them.
    // The explicit length keeps the leading NUL in the expected string.
    EXPECT_EQ(*value->Find("blob")->AsData(), std::string("\x00\x01\x02\xff", 4));
    const PlistValue::Array* list = value->Find("list")->AsArray();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*(*list)[0].AsString(), "a");
    EXPECT_EQ((*list)[1].Find("k")->AsInteger(), 1);
    EXPECT_TRUE((*list)[2].AsArray()->empty());
    // Asked for the wrong type, a value answers nothing rather than a converted guess.
    EXPECT_EQ(value->Find("count")->AsString(), nullptr);
    EXPECT_FALSE(value->Find("name")->AsInteger());
    EXPECT_EQ(value->Find("missing"), nullptr);
}

TEST(HostPlist, RefusesEveryMalformedText) {
    // Most bodies are wrapped, so the one fault lies in the value itself. 9223372036854775808 is
    // INT64_MAX + 1 and must be refused, not wrapped or clamped. The text with a NUL is given its
    // length of 20, or it would end at the NUL and test an unclosed string instead. The last one
    // exceeds the byte limit because its tags come on top of kMaxPlistBytes letters.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><string>unclosed</plist>",
        "<dict><key>a</key><string>root is not plist</string></dict>",
        Wrap(""),
        Wrap("<string>a</string><string>two roots</string>"),
        Wrap("text outside a value"),
        Wrap("<dict><key>a</key></dict>"),
        Wrap("<dict><string>value without key</string></dict>"),
        Wrap("<dict><key>a</key><string>x</string>stray</dict>"),
        Wrap("<dict><key><b/></key><string>x</string></dict>"),
        Wrap("<array>loose text</array>"),
        Wrap("<string><b>markup</b></string>"),
        Wrap("<integer></integer>"),
        Wrap("<integer>12abc</integer>"),
        Wrap("<integer>1.5</integer>"),
        Wrap("<integer>9223372036854775808</integer>"),
        Wrap("<integer>+-5</integer>"),
        Wrap("<integer>0x10</integer>"),
        Wrap("<real>two</real>"),
        Wrap("<real></real>"),
        Wrap("<true>yes</true>"),
        Wrap("<data>A</data>"),
        Wrap("<data>AB=C</data>"),
        Wrap("<data>AB*C</data>"),
        Wrap("<date>2020-01-01T00:00:00Z</date>"),
        Wrap("<unknown/>"),
        Wrap(std::string("<string>a\0b</string>", 20)),
        Wrap(Nested(host::kMaxPlistDepth + 1)),
        Wrap("<string>" + std::string(host::kMaxPlistBytes, 'x') + "</string>"),
    };
    for (const std::string& text : cases) {
        // Cut to 120 characters, since the largest case would otherwise fill the failure message.
        SCOPED_TRACE(text.substr(0, 120));
        EXPECT_FALSE(host::ParsePlist(text));
    }
    // The deepest nesting allowed still reads.
    EXPECT_TRUE(host::ParsePlist(Wrap(Nested(host::kMaxPlistDepth))));
}

// The sink is a plain function pointer and can capture nothing, so the lines are kept in a
// function's static that both the sink and the test can reach.
std::vector<std::string>& PlistLogLines() {
    static std::vector<std::string> lines;
    return lines;
}

void PlistLogSink(const char* line) {
    // Stores a copy as std::string, so the text stays valid after the logging call has returned.
    PlistLogLines().emplace_back(line);
}

// A text is bounded by its values as the binary form is: one with more markup than the most
// values need is refused before its document is built, one with more values after; each refusal
// says why. Up to the bound a list still reads.
TEST(HostPlist, RefusesTextsOfTooManyValuesWithALine) {
    // The array counts as a value too: trues(n) holds n + 1. With the limit of 65536, trues(65536)
    // has 65537 values and is refused, while trues(65535) has exactly 65536 and is read.
    const auto trues = [](size_t count) {
        std::string body = "<array>";
        for (size_t i = 0; i < count; ++i) {
            body += "<true/>";
        }
        return Wrap(body + "</array>");
    };
    struct Case {
        const char* what;
        std::string text;
        const char* line; // null: read
    };
    const Case cases[] = {
        {"markup for far more values", trues(5 * host::kMaxPlistValues), "tags is refused"},
        {"one value too many", trues(host::kMaxPlistValues), "more than 65536 values is refused"},
        {"as many values as allowed", trues(host::kMaxPlistValues - 1), nullptr},
        {"over the bytes", Wrap("<string>" + std::string(host::kMaxPlistBytes, 'x') + "</string>"),
         "bytes is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlistLogLines().clear();
        const host::LogLineSink before = host::SetLogLineSink(&PlistLogSink);
        const bool read = host::ParsePlist(c.text).has_value();
        // The former sink is put back before any check, so a failed ASSERT that leaves the test
        // early cannot leave this one installed.
        host::SetLogLineSink(before);
        EXPECT_EQ(read, c.line == nullptr);
        if (c.line != nullptr) {
            // Exactly one line per refusal: a second would mean that two checks reported the same
            // text.
            ASSERT_EQ(PlistLogLines().size(), 1u);
            EXPECT_NE(PlistLogLines()[0].find(c.line), std::string::npos) << PlistLogLines()[0];
        } else {
            EXPECT_TRUE(PlistLogLines().empty());
        }
    }
}

TEST(HostPlist, WritesTheDocumentedForm) {
    // Built with b first, while the expected text starts with a, so the order cannot come from
    // insertion. The data bytes 00 FF 10 make four 6-bit groups, 0, 15, 60 and 16, which are
    // written AP8Q and fill the block without padding.
    PlistValue value = PlistValue::MakeDict({
        {"b", PlistValue::MakeArray({PlistValue::Integer(-7), PlistValue::Boolean(true)})},
        {"a&<", PlistValue::String("x>y")},
        {"d", PlistValue::Data(std::string("\x00\xff\x10", 3))},
    });
    // Keys in byte order; data in base64 with its padding.
    EXPECT_EQ(host::WritePlist(value), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<plist version=\"1.0\">\n"
                                       "<dict>\n"
                                       "\t<key>a&amp;&lt;</key>\n"
                                       "\t<string>x&gt;y</string>\n"
                                       "\t<key>b</key>\n"
                                       "\t<array>\n"
                                       "\t\t<integer>-7</integer>\n"
                                       "\t\t<true/>\n"
                                       "\t</array>\n"
                                       "\t<key>d</key>\n"
                                       "\t<data>AP8Q</data>\n"
                                       "</dict>\n"
                                       "</plist>\n");
}

TEST(HostPlist, WhatIsWrittenReadsBackTheSame) {
    // Chosen for what XML tends to lose: a parser turns a raw carriage return into a line feed,
    // may drop text that is only white space, and cannot accept a raw \x01. The writer must encode
    // these so that the reader gets the same bytes back.
    const std::string texts[] = {
        "",   "plain", "line\nbreak", "carriage\r\nreturn", "\ttab and \x01\x1f controls", "  edge spaces  ",
        "  ", "\n",    " \t\r\n",     "]]> & <!-- -->",     "\xE4\xB8\xAD\xE6\x96\x87",
    };
    PlistValue::Array items;
    for (const std::string& text : texts) {
        items.push_back(PlistValue::String(text));
    }
    // Lengths 0, 1, 2 and 4 cover the base64 endings: nothing at all, two padding signs, one, and
    // two again after a full block.
    for (const std::string& bytes :
         {std::string(), std::string("a"), std::string("ab"), std::string("\0\0\0\0", 4)}) {
        items.push_back(PlistValue::Data(bytes));
    }
    // Its magnitude is one more than INT64_MAX, so a reader that parsed the digits first and
    // negated afterwards would overflow.
    items.push_back(PlistValue::Integer(INT64_MIN));
    // 0.1 has no exact binary form; it only compares equal afterwards if enough digits were
    // written.
    items.push_back(PlistValue::Real(0.1));
    items.push_back(PlistValue::Real(-1e300));
    items.push_back(PlistValue::Real(std::nan("")));
    items.push_back(
        PlistValue::MakeDict({{"", PlistValue::MakeArray()}, {"k\r", PlistValue::Boolean(false)}}));
    const PlistValue value = PlistValue::MakeArray(items);
    std::optional<PlistValue> read = host::ParsePlist(host::WritePlist(value));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->AsArray()->size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // Relies on PlistValue's own comparison, which has to count two NaN reals as equal; the
        // plain == on doubles would fail for that item.
        EXPECT_TRUE((*read->AsArray())[i] == items[i]);
    }
    // XML cannot carry a NUL: the string ends there, and the rest of the list still reads.
    read = host::ParsePlist(host::WritePlist(
        PlistValue::MakeArray({PlistValue::String(std::string("ab\0cd", 5)), PlistValue::String("next")})));
    ASSERT_TRUE(read);
    EXPECT_EQ(*(*read->AsArray())[0].AsString(), "ab");
    EXPECT_EQ(*(*read->AsArray())[1].AsString(), "next");
}

TEST(HostPlist, ACopyIsNotChangedThroughTheOriginal) {
    PlistValue original = PlistValue::MakeDict({{"a", PlistValue::Integer(1)}});
    // Copied before the original is changed through the reference from AsDict. Both the
    // overwritten key a and the added key b are checked, so a dictionary shared between the two
    // values would show.
    const PlistValue copy = original;
    (*original.AsDict())["a"] = PlistValue::Integer(2);
    (*original.AsDict())["b"] = PlistValue::Integer(3);
    EXPECT_EQ(copy.Find("a")->AsInteger(), 1);
    EXPECT_EQ(copy.Find("b"), nullptr);
    EXPECT_EQ(original.Find("a")->AsInteger(), 2);
}

} // namespace

} // namespace HostPlistTestCases
