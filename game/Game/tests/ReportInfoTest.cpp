// The daily report file "ReportInfo": its bytes built by hand from the layout, files of another
// version or damaged ones leaving the report as it was, an oversized report saved as whole
// elements, and the report forgotten at logout.

#include "ReportInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "NPBinaryStream.h"
#include "TestSupport.h"
#include "TextElement.h"

namespace ReportInfoTestCases {

namespace {

using HalvornGame::ReportElement;
using HalvornGame::ReportInfo;
using HalvornGame::TextElement;

const std::string kFile = std::string("Library/Caches/") + ReportInfo::FILE_NAME;

// The lowest byte goes first: 345 is 0x159 and becomes 59 01 00 00. Shifting the value, rather
// than copying its memory, gives the same bytes whatever the host's own byte order.
std::string U32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
}
// The float's bits are copied, not its value converted: 1.0f is 0x3F800000 and comes out as 00 00
// 80 3F.
std::string F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}
// A text is its length in bytes and then the bytes, with no terminator: "Ann" takes 4 + 3 = 7
// bytes.
std::string Text(const std::string& text) {
    return U32(static_cast<uint32_t>(text.size())) + text;
}
// Flags and spacing 0, 0, 0; the first colour; black shadow and stroke; then 0, 2, 1.
std::string FontDrawBytes(float r, float g, float b) {
    const std::string black = F32(0.0f) + F32(0.0f) + F32(0.0f) + F32(1.0f);
    // Eighteen four-byte values, so a drawing takes 72 bytes whatever its colours.
    return U32(0) + U32(0) + U32(0) + F32(r) + F32(g) + F32(b) + F32(1.0f) + black + black + U32(0) + U32(2) +
           U32(1);
}
const std::string kNickLine = Text("Ann") + FontDrawBytes(1.0f, 0.960784f, 0.117647f);
// The order is kind, three texts, three numbers, line count, lines. With a 79-byte line (7 + 72)
// the element comes to 133 bytes.
const std::string kElement = U32(1) + Text("Ann") + Text("http://pic/ann") + Text("ann01") + U32(0) +
                             U32(12) + U32(345) + U32(1) + kNickLine;
const std::string kHeader = Text("1.0");

// Only the first string and one line are filled in; the other strings and the numbers keep their
// defaults.
ReportElement Element(const std::string& name, size_t textBytes) {
    ReportElement element;
    element.kind = 2;
    element.strings[0] = name;
    element.texts.push_back({std::string(textBytes, 'x'), TextElement::CONTEXT_FONT_DRAW});
    return element;
}

class ReportInfoTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a file saved by one test is not found by
    // the next.
    testsupport::FileSandbox files;
};

TEST_F(ReportInfoTest, AKindOneElementReadsFromItsBytesAndIsWrittenBackTheSame) {
    files.Home().Write(kFile, kHeader + std::string(1, '\1') + U32(1) + kElement);
    ReportInfo report;
    // The opposite of the byte in the file, so that the check after loading proves the flag was
    // read.
    report.shown = false;
    ASSERT_TRUE(report.Load());
    EXPECT_TRUE(report.shown);
    ASSERT_EQ(report.elements.size(), 1u);
    const ReportElement& element = report.elements[0];
    EXPECT_EQ(element.kind, 1u);
    EXPECT_EQ(element.strings[0], "Ann");
    EXPECT_EQ(element.strings[1], "http://pic/ann");
    EXPECT_EQ(element.strings[2], "ann01");
    EXPECT_EQ(element.numbers[1], 12u);
    EXPECT_EQ(element.numbers[2], 345u);
    ASSERT_EQ(element.texts.size(), 1u);
    EXPECT_EQ(element.texts[0].text, "Ann");
    EXPECT_EQ(element.texts[0].fontDraw, TextElement::NICK_NAME_FONT_DRAW);

    report.shown = false;
    ASSERT_TRUE(report.Save());
    // Only the flag byte differs from the file that was loaded. Comparing the whole file also
    // covers what the checks above leave out, such as the first number and the exact bits of the
    // colours.
    EXPECT_EQ(files.Home().Read(kFile), kHeader + std::string(1, '\0') + U32(1) + kElement);
}

TEST_F(ReportInfoTest, AnotherVersionOrADamagedFileLeavesTheReportAsItWas) {
    // A valid body for the one version accepted; each case below spoils the version, a count, a
    // length or the end of the file.
    const std::string body = std::string(1, '\0') + U32(1) + kElement;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"version 1.1", Text("1.1") + body},
        {"a longer version", Text("1.00") + body},
        {"an element count the bytes cannot hold",
         kHeader + std::string(1, '\0') + U32(0x08000000) + kElement},
        {"one element more than the file holds", kHeader + std::string(1, '\0') + U32(2) + kElement},
        {"a line count the bytes cannot hold",
         kHeader + std::string(1, '\0') + U32(1) +
             kElement.substr(0, kElement.size() - kNickLine.size() - 4) + U32(0xFFFFFFFF) + kNickLine},
        {"a text longer than the file",
         kHeader + std::string(1, '\0') + U32(1) + U32(1) + U32(0x7FFFFFFF) + "A"},
        {"cut inside the last line's drawing", kHeader + body.substr(0, body.size() - 3)},
        {"shorter than its version", Text("1.0").substr(0, 5)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        files.Home().Write(kFile, bytes);
        ReportInfo report;
        report.shown = false;
        // A marker: had Load cleared the list or added to it before finding the damage, the size
        // or the name below would differ.
        report.elements.push_back(Element("kept", 4));
        // Load returns true for an unusable file too; false is its answer when there is no file.
        // The result therefore doesn't tell whether the report changed.
        EXPECT_TRUE(report.Load());
        EXPECT_FALSE(report.shown);
        ASSERT_EQ(report.elements.size(), 1u);
        EXPECT_EQ(report.elements[0].strings[0], "kept");
    }
}

// By the layout above, each element takes 1115 bytes (43 around a line of 4 + 1000 + 72). Three
// with the 12 bytes before them make 3357 and fit; a fourth would make 4472. Save still returns
// true, and the count it writes must be that of the elements kept, or the reread would find too
// few.
TEST_F(ReportInfoTest, AReportLargerThanTheFileKeepsItsFirstElementsWhole) {
    ReportInfo report;
    report.shown = false;
    for (int i = 0; i < 5; ++i) {
        report.elements.push_back(Element("friend" + std::to_string(i), 1000));
    }
    ASSERT_TRUE(report.Save());
    const std::string saved = files.Home().Read(kFile);
    EXPECT_LE(saved.size(), ReportInfo::kBufferSize);

    ReportInfo reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_FALSE(reread.shown);
    ASSERT_EQ(reread.elements.size(), 3u);
    for (size_t i = 0; i < reread.elements.size(); ++i) {
        EXPECT_EQ(reread.elements[i].strings[0], "friend" + std::to_string(i));
        ASSERT_EQ(reread.elements[i].texts.size(), 1u);
        EXPECT_EQ(reread.elements[i].texts[0].text.size(), 1000u);
    }
}

TEST_F(ReportInfoTest, ClearingForgetsTheReportInMemoryAndOnTheDevice) {
    ReportInfo report;
    report.shown = false;
    report.elements.push_back(Element("first account's friend", 4));
    ASSERT_TRUE(report.Save());
    report.Clear();
    EXPECT_TRUE(report.shown);
    EXPECT_TRUE(report.elements.empty());
    // The file is emptied, not removed: the Load below returns true, while a missing file gives
    // false.
    EXPECT_EQ(files.Home().Read(kFile), "");

    ReportInfo next;
    EXPECT_TRUE(next.Load());
    EXPECT_TRUE(next.shown);
    EXPECT_TRUE(next.elements.empty());
}

TEST_F(ReportInfoTest, AMissingFileLeavesTheReportEmptyAndShown) {
    ReportInfo report;
    EXPECT_FALSE(report.Load());
    EXPECT_TRUE(report.shown);
    EXPECT_TRUE(report.elements.empty());
}

} // namespace

} // namespace ReportInfoTestCases
