#include "UtilsLog.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "TestSupport.h"

namespace UtilsLogTestCases {

namespace {

using HalvornGame::UtilsLog;

// Each test gets its own home; the log's statics are cleared on the way in and out.
class UtilsLogTest : public ::testing::Test {
protected:
    UtilsLogTest() { UtilsLog::ResetForTests(); }
    ~UtilsLogTest() override {
        UtilsLog::EndLog();
        UtilsLog::ResetForTests();
    }

    std::string Counter() const { return mFiles.Home().Read("Log/Halvorn_Log_ID"); }
    std::string LogFile(int n) const {
        return mFiles.Home().Read("Log/Halvorn_Log_" + std::to_string(n) + ".txt");
    }

    testsupport::FileSandbox mFiles;
};

// Splits a written entry into its time stamp and text, checking the frame around them.
std::string EntryText(const std::string& line) {
    EXPECT_EQ(line.front(), '[');
    const size_t close = line.find("]\t");
    EXPECT_NE(close, std::string::npos);
    EXPECT_EQ(line.find_first_not_of("0123456789", 1), close);
    EXPECT_EQ(line.back(), '\n');
    return line.substr(close + 2, line.size() - close - 3);
}

TEST_F(UtilsLogTest, FirstLaunchCreatesCounterHoldingOne) {
    UtilsLog::EnableLog(true);
    EXPECT_EQ(UtilsLog::StartLog(), 1);
    EXPECT_EQ(Counter(), std::string("\x01\x00\x00\x00", 4));
    UtilsLog::EndLog();
    EXPECT_EQ(LogFile(1).rfind("Device: IOS\t", 0), 0u);
}

TEST_F(UtilsLogTest, CounterIsFourLittleEndianBytes) {
    struct Case {
        std::string stored;
        int launch;
        std::string after;
    };
    const Case cases[] = {
        {std::string("\x29\x00\x00\x00", 4), 42, std::string("\x2a\x00\x00\x00", 4)},
        {std::string("\xff\x00\x00\x00", 4), 256, std::string("\x00\x01\x00\x00", 4)},
        {std::string("\x01\x02\x03\x04", 4), 0x04030202, std::string("\x02\x02\x03\x04", 4)},
        // A short or empty counter file counts as none.
        {std::string("\x29\x00", 2), 1, std::string("\x01\x00\x00\x00", 4)},
        {std::string(), 1, std::string("\x01\x00\x00\x00", 4)},
        // The largest count would wrap to 0, "not logging": counted as damaged.
        {std::string("\xff\xff\xff\xff", 4), 1, std::string("\x01\x00\x00\x00", 4)},
        // A longer file is read for its first 4 bytes and cut to them.
        {std::string("\x29\x00\x00\x00\x07", 5), 42, std::string("\x2a\x00\x00\x00", 4)},
    };
    UtilsLog::EnableLog(true);
    for (const Case& c : cases) {
        mFiles.Home().Write("Log/Halvorn_Log_ID", c.stored);
        UtilsLog::Initialize();
        EXPECT_EQ(UtilsLog::GetCurrentID(), c.launch);
        EXPECT_EQ(Counter(), c.after);
    }
}

// A counter of its 4 bytes is overwritten where it stands, and a missing one created, with no file
// renamed over it (each costs syncs at every start); one of another length is replaced.
TEST_F(UtilsLogTest, AFourByteCounterIsOverwrittenInPlace) {
    const auto inode = [this] {
        struct stat st {};
        return stat((mFiles.Home().Path() + "/Log/Halvorn_Log_ID").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    UtilsLog::EnableLog(true);
    mFiles.Home().Write("Log/Halvorn_Log_ID", std::string("\x07\x00\x00\x00", 4));
    UtilsLog::Initialize();
    const ino_t before = inode();
    ASSERT_NE(before, 0u);
    EXPECT_EQ(UtilsLog::GetCurrentID(), 8);
    EXPECT_EQ(Counter(), std::string("\x08\x00\x00\x00", 4));
    EXPECT_EQ(inode(), before);

    mFiles.Home().Write("Log/Halvorn_Log_ID", std::string("\x07\x00", 2));
    const ino_t shortFile = inode();
    EXPECT_EQ(UtilsLog::GetCurrentID(), 1);
    EXPECT_EQ(Counter(), std::string("\x01\x00\x00\x00", 4));
    EXPECT_NE(inode(), shortFile);
}

TEST_F(UtilsLogTest, LaunchFortyTwoWritesItsFileWithDeviceLineAndEntries) {
    mFiles.Home().Write("Log/Halvorn_Log_ID", std::string("\x29\x00\x00\x00", 4));
    UtilsLog::EnableLog(true);
    ASSERT_EQ(UtilsLog::StartLog(), 42);
    UtilsLog::Log("props %d granted to %s", 3, "runner");
    UtilsLog::Log("%s", std::string(600, 'x').c_str());
    UtilsLog::EndLog();

    const std::string log = LogFile(42);
    const size_t first = log.find('\n');
    ASSERT_NE(first, std::string::npos);
    // No renderer in this test: the device line carries zeros.
    EXPECT_EQ(log.substr(0, first + 1), "Device: IOS\t0 * 0\n");
    const size_t second = log.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(EntryText(log.substr(first + 1, second - first)), "props 3 granted to runner");
    // A long text is cut to 511 characters before its line feed.
    EXPECT_EQ(EntryText(log.substr(second + 1)), std::string(511, 'x'));
}

TEST_F(UtilsLogTest, EntriesAreInTheFileBeforeTheLogIsClosed) {
    // A launch that is killed never closes its log; what it flushed must be there.
    mFiles.Home().Write("Log/Halvorn_Log_ID", std::string("\x06\x00\x00\x00", 4));
    mFiles.Home().Write("Log/Halvorn_Log_7.txt", "an older launch's log\n");
    UtilsLog::EnableLog(true);
    ASSERT_EQ(UtilsLog::StartLog(), 7);
    UtilsLog::Log("world %d built", 1);
    const std::string log = LogFile(7);
    EXPECT_EQ(log.rfind("Device: IOS\t", 0), 0u);
    EXPECT_NE(log.find("world 1 built"), std::string::npos);
    EXPECT_EQ(log.find("older"), std::string::npos);
}

TEST_F(UtilsLogTest, NothingIsWrittenOutsideAnOpenLog) {
    UtilsLog::EnableLog(true);
    UtilsLog::Log("before start");
    ASSERT_EQ(UtilsLog::StartLog(), 1);
    UtilsLog::EndLog();
    UtilsLog::Log("after end");
    const std::string log = LogFile(1);
    EXPECT_EQ(log.find("before start"), std::string::npos);
    EXPECT_EQ(log.find("after end"), std::string::npos);
    EXPECT_EQ(log.find('\n'), log.size() - 1);

    UtilsLog::ResetForTests();
    EXPECT_EQ(UtilsLog::StartLog(), 0); // logging off
}

} // namespace

} // namespace UtilsLogTestCases
