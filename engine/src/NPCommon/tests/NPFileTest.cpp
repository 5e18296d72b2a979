/*
 * Exercises file access on a temporary home and bundle folder: opening by flags and folder,
 * positioning, reads bounded by the file's end, and the line and string formats. Files are placed
 * in the sandbox directly and read through NPFile, or written through NPFile and checked directly,
 * so reading and writing are not only tested against each other.
 */
#include "NPFile.h"

#include "HostPaths.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace NPFileTestCases {

namespace {

class NPFileTest : public ::testing::Test {
protected:
    testsupport::FileSandbox mSandbox;
    const testsupport::TempDir& mHome = mSandbox.Home();
    const testsupport::TempDir& mBundle = mSandbox.Bundle();
};

// The flags are bits: 1 adds "r", 2 "w", 4 "a" and 8 "b", in that order. So 9 is 1 + 8 and gives
// "rb", and 10 is 2 + 8 and gives "wb".
TEST(NPFileMode, FlagsBuildTheModeStringInOrder) {
    EXPECT_EQ(NPFile::ModeString(9), "rb");
    EXPECT_EQ(NPFile::ModeString(10), "wb");
    EXPECT_EQ(NPFile::ModeString(2), "w");
    EXPECT_EQ(NPFile::ModeString(15), "rwab");
    EXPECT_EQ(NPFile::ModeString(0), "");
}

TEST_F(NPFileTest, SizeSeekAndBoundedReads) {
    mBundle.Write("ten.bin", "0123456789");
    NPFile file;
    ASSERT_TRUE(file.Open("ten.bin", 9, R3A_UPDATE_FOLDER));
    // Moves away from the start before asking for the size, to show that Size leaves the position
    // at 3.
    file.Seek(3, NPFile::SeekStart);
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(file.Tell(), 3u);
    EXPECT_EQ(file.Remaining(), 7u);

    file.Skip(2);
    char out[8];
    memset(out, '#', sizeof(out));
    EXPECT_FALSE(file.End());
    EXPECT_EQ(file.Read(out, 8), 5u);
    EXPECT_EQ(std::string(out, 8), "56789###");
    EXPECT_TRUE(file.End());
    EXPECT_EQ(file.Read(out, 1), 0u);

    // Offsets from the end are negative to go back: 10 - 4 = 6, and one step back from there is 5.
    file.Seek(-4, NPFile::SeekEnd);
    EXPECT_EQ(file.Tell(), 6u);
    file.Seek(-1, NPFile::SeekCurrent);
    EXPECT_EQ(file.Tell(), 5u);
}

TEST_F(NPFileTest, LinesAndStringsThroughAFile) {
    // The two lines take 5 bytes, so the string's count starts at offset 5.
    mBundle.Write("lines.txt", std::string("a\r\nb\n\x05\0\0\0xy", 11));
    NPFile file;
    ASSERT_TRUE(file.Open("lines.txt", NPFile::OpenRead | NPFile::OpenBinary));
    std::string line;
    EXPECT_EQ(file.ReadLine(line), '\n');
    EXPECT_EQ(line, "a\r");
    EXPECT_EQ(file.ReadLine(line), '\n');
    EXPECT_EQ(line, "b");
    EXPECT_EQ(file.Tell(), 5u); // exactly behind the line feed
    std::string text;
    EXPECT_FALSE(file.Read(text)); // the count says 5, 2 bytes are there
    EXPECT_EQ(text, "xy");
}

TEST_F(NPFileTest, WriteThenReadBack) {
    NPFile out;
    ASSERT_TRUE(out.Open("out.bin", 10, R3A_CACHES_FOLDER));
    EXPECT_TRUE(out.Write(std::string("abc")));
    EXPECT_TRUE(out.WriteLine("line"));
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    // 4 + 3 bytes for the string and 5 for the line, which carries no count.
    EXPECT_EQ(mHome.Read("Library/Caches/out.bin"), std::string("\x03\0\0\0abcline\n", 12));

    NPFile in;
    ASSERT_TRUE(in.Open("out.bin", 9, R3A_CACHES_FOLDER));
    std::string text;
    EXPECT_TRUE(in.Read(text));
    EXPECT_EQ(text, "abc");
    // Opening again closes the first file and opens the second.
    mBundle.Write("other.txt", "z");
    ASSERT_TRUE(in.Open("other.txt", 9, nullptr));
    EXPECT_EQ(in.Size(), 1u);
}

TEST_F(NPFileTest, WithoutAFileEverythingIsQuiet) {
    NPFile file;
    EXPECT_FALSE(file.Open("missing.bin", 9, R3A_UPDATE_FOLDER));
    EXPECT_FALSE(file.IsOpen());
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 4), 0u);
    file.Seek(1, NPFile::SeekStart);
    file.Skip(1);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_EQ(file.Remaining(), 0u);
    // End is true without a file, so a loop that reads until the end stops at once.
    EXPECT_TRUE(file.End());
    std::string line = "x";
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, "");
    file.Close();
}

} // namespace

} // namespace NPFileTestCases
