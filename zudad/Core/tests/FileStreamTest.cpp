/*
 * Exercises FileStream against real files in a sandbox that stands in for the home directory and
 * the bundle. Each test writes its files first, then opens them through the stream and checks both
 * the answers and the position left behind. Between them they cover the choice between updated and
 * shipped files, lines longer than the buffer, short reads, seeking, and the answers of a stream
 * that was never opened.
 */
#include "FileStream.h"

#include "HostPaths.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace FileStreamTestCases {

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    // Declared before the two references because members are initialised in declaration order and
    // both are bound to directories obtained from it.
    testsupport::FileSandbox mSandbox;
    const testsupport::TempDir& mHome = mSandbox.Home();
    const testsupport::TempDir& mBundle = mSandbox.Bundle();
};

TEST_F(FileStreamTest, OpensThroughTheUpdateFolder) {
    mBundle.Write("Config/a.txt", "shipped");
    mBundle.Write("Config/b.txt", "shipped");
    mHome.Write("Library/Caches/Upgrade/Config/a.txt", "updated");
    mHome.Write("Library/Caches/Upgrade/Config/b.txt", "updated");
    // Both files exist in the update folder but only a.txt is listed, so b.txt must still come
    // from the bundle: the list decides, not the presence of a file.
    mHome.Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.txt\n");
    // The list was written just now, so it has to be loaded again before the opens below.
    r3aFileReloadUpdateList();
    for (const auto& [name, expected] : {std::pair<const char*, const char*>{"Config/a.txt", "updated"},
                                         std::pair<const char*, const char*>{"Config/b.txt", "shipped"}}) {
        Zudad::FileStream stream;
        ASSERT_TRUE(stream.Open(name, "rb")) << name;
        std::string text;
        EXPECT_TRUE(stream.Read(text, static_cast<uint32_t>(strlen(expected))));
        EXPECT_EQ(text, expected);
    }
}

TEST_F(FileStreamTest, LongLinesComeInPiecesAndTheEndGivesAnEmptyLine) {
    // 1,500 letters overflow the 1,024-byte line buffer, which holds 1,023 characters and a
    // terminator. The second piece is the remaining 477 letters plus the line feed.
    std::string longLine(1500, 'L');
    mBundle.Write("log.txt", longLine + "\nshort\n");
    Zudad::FileStream stream;
    ASSERT_TRUE(stream.Open("log.txt", "r"));
    std::string line;
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, std::string(1023, 'L'));
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, std::string(477, 'L') + "\n");
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "short\n");
    // The last line ended at its line feed, so no read has met the end yet; it takes one more
    // ReadLine, which succeeds with an empty line, to raise IsEnd.
    EXPECT_FALSE(stream.IsEnd());
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(stream.IsEnd());
}

TEST_F(FileStreamTest, ReadsReportShortData) {
    // The explicit length of 7 keeps the NUL and what follows it; a plain literal would stop at
    // "ab".
    mBundle.Write("data.bin", std::string("ab\0cdef", 7));
    Zudad::FileStream stream;
    ASSERT_TRUE(stream.Open("data.bin", "rb"));
    std::string text;
    EXPECT_TRUE(stream.Read(text, 5));
    EXPECT_EQ(text, "ab"); // the text before the NUL
    // All 5 bytes were consumed although the text kept only 2.
    EXPECT_EQ(stream.GetOffset(), 5);

    char buffer[8];
    EXPECT_FALSE(stream.Read(buffer, 8)); // 2 bytes left: a short read is a failure
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_FALSE(stream.IsError());

    // The failed read used up the last two bytes, so the position goes back to 5 for the next
    // case.
    ASSERT_TRUE(stream.SetOffset(5, 0));
    EXPECT_FALSE(stream.Read(text, 0xFFFFFFFFu)); // a count from data allocates only what is there
    EXPECT_EQ(text, "ef");
}

TEST_F(FileStreamTest, GetSizeRewindsAndSetOffsetReportsFailure) {
    mBundle.Write("ten.bin", "0123456789");
    Zudad::FileStream stream;
    ASSERT_TRUE(stream.Open("ten.bin", "rb"));
    EXPECT_TRUE(stream.SetOffset(6, 0));
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_EQ(stream.GetOffset(), 0);
    // Two bytes before the end of a 10-byte file is offset 8.
    EXPECT_TRUE(stream.SetOffset(-2, 2));
    EXPECT_EQ(stream.GetOffset(), 8);
    // From 8, moving back 20 would land at -12; the seek is refused and the position stays at 8.
    EXPECT_FALSE(stream.SetOffset(-20, 1));
    EXPECT_EQ(stream.GetOffset(), 8);
}

TEST_F(FileStreamTest, WritesAndClosedStreams) {
    // Never opened, so each call below must answer from the null handle alone.
    Zudad::FileStream closed;
    std::string text;
    char buffer[2] = {};
    EXPECT_FALSE(closed.Read(buffer, 2));
    EXPECT_FALSE(closed.Read(text, 2));
    EXPECT_FALSE(closed.ReadLine(text));
    EXPECT_FALSE(closed.Write(std::string("x")));
    EXPECT_FALSE(closed.IsEnd());
    EXPECT_FALSE(closed.IsError());
    EXPECT_EQ(closed.Flush(), 0);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_EQ(closed.GetOffset(), -1);
    EXPECT_FALSE(closed.SetOffset(0, 0));

    // The launch log is written under an absolute path inside the home directory.
    std::string logPath = mHome.Path() + "/Log/launch.log";
    {
        // The inner scope destroys the stream, which closes the file before its content is read
        // back.
        Zudad::FileStream out;
        ASSERT_TRUE(out.Open(logPath.c_str(), "w"));
        EXPECT_TRUE(out.Write(std::string("one\n")));
        EXPECT_TRUE(out.Write("two", 3));
        EXPECT_EQ(out.Flush(), 0);
    }
    EXPECT_EQ(mHome.Read("Log/launch.log"), "one\ntwo");
}

} // namespace

} // namespace FileStreamTestCases
