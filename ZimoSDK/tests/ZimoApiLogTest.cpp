/*
 * Checks two sides of the SDK's log: how rotation trims a file that has grown too large, and what
 * a logged line looks like on disk. The fixture gives each test its own directory under /tmp and
 * removes it afterwards. The rotation test writes patterned bytes, rotates and compares what is
 * left. The line test moves the home directory into the fixture's directory, so the log it reads
 * back is its own.
 */
#include "ZimoApiLog.h"
#include "HostPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ZimoApiLogTestCases {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Every byte numbered, so that the kept tail shows which bytes it is.
std::string Pattern(size_t size) {
    // Since 7 and 26 share no factor, each run of 26 bytes holds the whole alphabet, and i / 26
    // shifts the next run by one letter. Index 0 gives 'a', 1 gives 'h' and 26 gives 'b'. The
    // pattern repeats after 676 bytes, so a tail cut a few bytes off does not match.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    }
    return bytes;
}

class ZimoApiLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char dir[] = "/tmp/zimo-log-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        mPath = mDir + "/ZimoApi.log";
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call reads it. Opening it also truncates what the previous case left.
    void Write(const std::string& bytes) { std::ofstream(mPath, std::ios::binary) << bytes; }
    std::string mDir;
    std::string mPath;
};

TEST_F(ZimoApiLogTest, ALargeLogKeepsItsLastHalfMegabyte) {
    // 1048576 bytes is the largest size left whole. One byte more cuts the file to its last 524288
    // bytes, not to the limit.
    const struct {
        size_t size;
        bool cut;
    } cases[] = {{1048576, false}, {1048577, true}, {3 * 1048576 + 5, true}, {10, false}};
    for (const auto& c : cases) {
        const std::string bytes = Pattern(c.size);
        Write(bytes);
        EXPECT_EQ(ZimoApiRotateLog(mPath), c.cut) << c.size;
        const std::string kept = Slurp(mPath);
        EXPECT_EQ(kept, c.cut ? bytes.substr(bytes.size() - 524288) : bytes) << c.size;
        EXPECT_FALSE(std::filesystem::exists(mDir + "/ZimoApiTemp.log"));
    }
    EXPECT_FALSE(ZimoApiRotateLog(mDir + "/missing.log"));
}

TEST_F(ZimoApiLogTest, LinesNameTheirFileAndGoToTheHomeLog) {
    EXPECT_EQ(ZimoApiGetLastPathComponent("/a/b/ZimoApi.cpp"), "ZimoApi.cpp");
    EXPECT_EQ(ZimoApiGetLastPathComponent("plain"), "plain");
    // Of the 80 characters the first 63 stay, so a long name loses its end.
    EXPECT_EQ(ZimoApiGetLastPathComponent(("/x/" + std::string(80, 'n')).c_str()), std::string(63, 'n'));
    EXPECT_EQ(ZimoApiGetLastPathComponent(nullptr), "");

    host::SetHomeOverride(mDir);
    ZimoApiResetLogForTesting();
    ZIMO_API_LOG("first %d", 1);
    ZimoApiLog("", 7, "no file");
    ZimoApiResetLogForTesting();
    host::SetHomeOverride("");
    const std::string log = Slurp(mDir + "/Documents/ZimoApi.log");
    EXPECT_NE(log.find("\n\n\n\n\n********** BEGIN LOG ON "), std::string::npos);
    EXPECT_NE(log.find("-ZIMOAPI- ZimoApiLogTest.cpp:"), std::string::npos);
    EXPECT_NE(log.find(" first 1\n"), std::string::npos);
    EXPECT_NE(log.find("-ZIMOAPI- no file\n"), std::string::npos);
}

} // namespace ZimoApiLogTestCases
