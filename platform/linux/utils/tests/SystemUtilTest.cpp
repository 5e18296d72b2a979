/*
 * Runs the font export against sandboxed folders: a real export followed by a second call that
 * finds its result, a file that is already there, and names that must start nothing.
 * JoinSystemFontExport is called before the ready flag is checked wherever a thread might be
 * running.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "NPSfnt.h"
#include "SystemUtil.h"
#include "TestSupport.h"

namespace SystemUtilTestCases {

namespace {

using HalvornGame::SystemUtil;

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

TEST(SystemUtilTest, ExportsTheSystemFontOnceIntoTheCaches) {
    std::string file;
    int face = -1;
    ASSERT_TRUE(SystemUtil::GetSystemFontFile("STHeitiSC-Medium", file, face));
    // The export needs the real font package, so a machine without it skips the test rather than
    // fails.
    if (!Exists(file)) {
        GTEST_SKIP() << file << " is not installed";
    }
    testsupport::FileSandbox sandbox;
    std::string path;
    // False although the export starts: the file is not there yet when the call returns.
    EXPECT_FALSE(SystemUtil::CreateSystemFont("STHeitiSC-Medium", path));
    EXPECT_EQ(path, sandbox.Home().Path() + "/Library/Caches/STHeitiSC-Medium");
    SystemUtil::JoinSystemFontExport();
    EXPECT_TRUE(SystemUtil::IsSystemFontReady());

    // The written file is a font FreeType opens, with the installed face's tables.
    std::vector<NPSfnt::Table> written;
    std::vector<NPSfnt::Table> installed;
    ASSERT_TRUE(NPSfnt::ReadFontTables(path, 0, written));
    // The source is read with the face index from the lookup, the export with 0, as it holds a
    // single face.
    ASSERT_TRUE(NPSfnt::ReadFontTables(file, face, installed));
    ASSERT_EQ(written.size(), installed.size());
    EXPECT_EQ(written.front().mData, installed.front().mData);

    // Present now: ready at once, nothing started.
    std::string again;
    EXPECT_TRUE(SystemUtil::CreateSystemFont("STHeitiSC-Medium", again));
    EXPECT_EQ(again, path);
    EXPECT_TRUE(SystemUtil::IsSystemFontReady());
}

TEST(SystemUtilTest, AnExistingFileIsReadyWithoutExport) {
    testsupport::FileSandbox sandbox;
    // The content is no font and the name is unmapped, so readiness here rests on the file's
    // presence alone.
    sandbox.Home().Write("Library/Caches/UnknownFont", "already there");
    std::string path;
    EXPECT_TRUE(SystemUtil::CreateSystemFont("UnknownFont", path));
    EXPECT_TRUE(SystemUtil::IsSystemFontReady());
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/UnknownFont"), "already there");
}

TEST(SystemUtilTest, UnknownOrUnsafeNamesStartNothing) {
    testsupport::FileSandbox sandbox;
    // The first name fails the font lookup; the two with a slash and the empty one are refused
    // before it.
    for (const char* name : {"NoSuchFont", "../STHeitiSC-Medium", "Sub/STHeitiSC-Medium", ""}) {
        testsupport::LogCapture log;
        std::string path;
        EXPECT_FALSE(SystemUtil::CreateSystemFont(name, path)) << name;
        SystemUtil::JoinSystemFontExport();
        EXPECT_FALSE(SystemUtil::IsSystemFontReady()) << name;
        // One line per name shows that it was turned down at one place and that nothing further
        // was tried.
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
}

} // namespace

} // namespace SystemUtilTestCases
