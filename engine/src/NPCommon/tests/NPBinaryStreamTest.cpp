/*
 * Checks how the in-memory stream behaves at its edges: reads, writes and skips are clipped at the
 * end of the block, and the return value says how much was really moved or whether everything
 * fitted. A stream is built from a size alone, which starts as zeros, or on top of the caller's
 * buffer, which it uses in place. Two tables drive ReadLine and the string Read over prepared
 * bytes, and the write tests check the matching encodings from the other side.
 */
#include "NPBinaryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace NPBinaryStreamTestCases {

namespace {

// Takes the whole block rather than the part written so far, so untouched bytes show up as zeros.
// Passing the length keeps zero bytes inside the result.
std::string Bytes(const NPBinaryStream& s) {
    return std::string(reinterpret_cast<char*>(s.GetData()), s.GetSize());
}

TEST(NPBinaryStream, WritesStopAtTheEndOfTheBlock) {
    NPBinaryStream s(4);
    EXPECT_EQ(Bytes(s), std::string(4, '\0'));
    EXPECT_EQ(s.Write("abcdef", 6), 4u);
    EXPECT_EQ(s.GetPosition(), 4u);
    EXPECT_EQ(s.Write("x", 1), 0u);
    EXPECT_EQ(Bytes(s), "abcd");
}

TEST(NPBinaryStream, ReadsStopAtTheEndAndTouchNothingBeyond) {
    char data[] = {'0', '1', '2', '3', '4'};
    NPBinaryStream s(5, data);
    char out[8];
    // The filler makes a stray write visible: after Skip(2) three bytes are left, so a read of 8
    // may change only the first three characters.
    memset(out, '#', sizeof(out));
    s.Skip(2);
    EXPECT_EQ(s.Remaining(), 3u);
    EXPECT_EQ(s.Read(out, 8), 3u);
    EXPECT_EQ(std::string(out, 8), "234#####");
    EXPECT_EQ(s.Read(out, 1), 0u);
    EXPECT_EQ(s.Remaining(), 0u);

    NPBinaryStream t(5, data);
    // A skip beyond the end lands on the end, at 5 and not at 100.
    t.Skip(100);
    EXPECT_EQ(t.GetPosition(), 5u);
    EXPECT_EQ(t.Read(out, 1), 0u);
}

TEST(NPBinaryStream, CallerMemoryIsLeftAlone) {
    std::vector<uint8_t> block = {1, 2, 3};
    {
        // The inner scope destroys the stream before the block is compared, so the destructor has
        // had its chance to touch the caller's memory.
        NPBinaryStream s(3, block.data());
        EXPECT_EQ(s.GetData(), block.data());
        s.Write("\x09", 1);
    }
    // Still owned and readable by the caller (ASan would report a free or a double free).
    EXPECT_EQ(block, (std::vector<uint8_t>{9, 2, 3}));
}

struct LineCase {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
    // One per line: the line feed that ended it, or 0. A zero byte and the end of the data both
    // give 0.
    std::vector<char> terminators;
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, SplitsAtLineFeedZeroOrEnd) {
    const LineCase& c = GetParam();
    std::string copy = c.data;
    NPBinaryStream s(static_cast<uint32_t>(copy.size()), copy.data());
    std::vector<std::string> lines;
    std::vector<char> terminators;
    // Starts non-empty to show that ReadLine replaces the string even when the line it finds is
    // empty.
    std::string line = "stale";
    // Makes exactly as many calls as there are expected lines. For "ab\ncd\n" that is three: the
    // last call finds nothing left and gives an empty line with 0.
    for (size_t i = 0; i < c.lines.size(); ++i) {
        terminators.push_back(s.ReadLine(line));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(terminators, c.terminators);
    EXPECT_EQ(s.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLine,
                         ::testing::Values(
                             // The carriage return stays; the stream stands right behind the line feed.
                             LineCase{"CrLf", "ab\r\ncd", {"ab\r", "cd"}, {'\n', 0}},
                             LineCase{"Lf", "ab\ncd\n", {"ab", "cd", ""}, {'\n', '\n', 0}},
                             LineCase{"NoFinalNewline", "last", {"last"}, {0}},
                             LineCase{"Empty", "", {""}, {0}},
                             LineCase{"ZeroByteEndsALine", std::string("ab\0cd", 5), {"ab", "cd"}, {0, 0}},
                             LineCase{"EmptyLines", "\n\n", {"", "", ""}, {'\n', '\n', 0}}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(NPStreamLines, WriteLineWritesTheTextAndOneLineFeed) {
    NPBinaryStream s(8);
    EXPECT_TRUE(s.WriteLine(""));
    EXPECT_TRUE(s.WriteLine("abc"));
    EXPECT_EQ(s.GetPosition(), 5u);
    EXPECT_EQ(Bytes(s).substr(0, 5), "\nabc\n");
    EXPECT_FALSE(s.WriteLine("xyz")); // only 3 of its 4 bytes fit
}

// Length-prefixed strings: a little-endian 32-bit count, then the bytes.
struct StringCase {
    const char* name;
    std::string bytes;
    // False when the count or the bytes behind it are cut short. The text then holds what was
    // there: a count of 5 before "abc" gives false and "abc".
    bool ok;
    std::string text;
};

class StringRead : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringRead, ReadsOnlyWhatIsThere) {
    const StringCase& c = GetParam();
    std::string copy = c.bytes;
    NPBinaryStream s(static_cast<uint32_t>(copy.size()), copy.data());
    std::string text = "previous";
    EXPECT_EQ(s.Read(text), c.ok);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.capacity(), std::max<size_t>(copy.size(), 64)); // never sized by the count alone
}

// In ByteOrder the count 00 01 00 00 is 256 when read low byte first; read the other way round it
// would be 65536 and the case would fail. The HugeCount literal is split because "abc" would
// otherwise be taken as further hex digits of the last escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringRead,
    ::testing::Values(StringCase{"Abc", std::string("\x03\0\0\0abc", 7), true, "abc"},
                      StringCase{"Empty", std::string("\0\0\0\0", 4), true, ""},
                      StringCase{"StopsAtTheCount", std::string("\x02\0\0\0abc", 7), true, "ab"},
                      StringCase{"CountBeyondTheData", std::string("\x05\0\0\0abc", 7), false, "abc"},
                      StringCase{"HugeCount",
                                 std::string("\xff\xff\xff\xff"
                                             "abc",
                                             7),
                                 false, "abc"},
                      StringCase{"ByteOrder", std::string("\x00\x01\0\0", 4) + std::string(256, 'q'), true,
                                 std::string(256, 'q')},
                      StringCase{"ShortCount", std::string("\x03\0", 2), false, ""},
                      StringCase{"NoBytes", "", false, ""}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(NPStreamStrings, WriteProducesTheEncoding) {
    NPBinaryStream s(11);
    EXPECT_TRUE(s.Write(std::string("abc")));
    EXPECT_TRUE(s.Write(std::string()));
    // 4 + 3 bytes for "abc" and 4 for the empty string fill all 11, so the next write has no room.
    EXPECT_EQ(Bytes(s), std::string("\x03\0\0\0abc\0\0\0\0", 11));
    EXPECT_FALSE(s.Write(std::string("x")));

    NPBinaryStream small(5);
    EXPECT_FALSE(small.Write(std::string("abc"))); // only the count and one byte fit
}

} // namespace

} // namespace NPBinaryStreamTestCases
