/*
 * Runs the update's file helpers on real folders and compares return values with what is then on
 * disk. Each test lays out its own files, so no test leans on what another left behind. Links are
 * the recurring edge case: the listing skips them, the wipe removes the link but spares its
 * target, and the digest refuses them.
 */
#include "RUFileUtility.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace RUFileUtilityTestCases {

namespace {

using client_update_protocpl_old::RUFileUtility;

// lstat looks at the entry itself, so a link counts as present even when its target is gone. With
// stat, a dangling link left by a wipe would pass for removed.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

TEST(RUFileUtilityTest, FoldersAreMadeBelowTheHome) {
    testsupport::FileSandbox files;
    const std::string home = RUFileUtility::GetRootDir();
    EXPECT_EQ(home, files.Home().Path());
    EXPECT_TRUE(RUFileUtility::CreateFolderInRootDir(home, "Library/Caches/Upgrade/Config"));
    // A leading slash still means below the given root: the folder is looked for at home +
    // "/Library/Other" further down.
    EXPECT_TRUE(RUFileUtility::CreateFolderInRootDir(home, "/Library/Other"));
    EXPECT_TRUE(RUFileUtility::DirExisted(home + "/Library/Caches/Upgrade/Config"));
    EXPECT_TRUE(RUFileUtility::DirExisted(home + "/Library/Other"));
    files.Home().Write("Library/file", "x");
    EXPECT_FALSE(RUFileUtility::DirExisted(home + "/Library/file"));
    EXPECT_FALSE(RUFileUtility::DirExisted(home + "/Library/missing"));
    // A plain file stands where a parent folder is needed, so the failure has to come back as
    // false.
    EXPECT_FALSE(RUFileUtility::CreateFolderInRootDir(home, "Library/file/below"));
}

TEST(RUFileUtilityTest, FileListIsDepthFirstInNameOrderWithoutLinks) {
    testsupport::TempDir dir;
    // Written out of order, so creation order cannot produce the expected list. A folder is
    // expanded where its own name sorts: everything below b comes between a and c.
    for (const char* name : {"c", "b/z", "a", "b/a", "b/deeper/m"}) {
        dir.Write(name, name);
    }
    mkdir((dir.Path() + "/empty").c_str(), 0700);
    testsupport::TempDir outside;
    outside.Write("far", "far");
    // If links were followed, a would be listed twice and "far" would turn up from outside the
    // folder.
    ASSERT_EQ(symlink((dir.Path() + "/a").c_str(), (dir.Path() + "/alink").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), (dir.Path() + "/dirlink").c_str()), 0);

    const std::string d = dir.Path();
    const std::vector<std::string> expected = {d + "/a", d + "/b/a", d + "/b/deeper/m", d + "/b/z", d + "/c"};
    EXPECT_EQ(RUFileUtility::GenerateFileList(d), expected);
    EXPECT_TRUE(RUFileUtility::GenerateFileList(d + "/missing").empty());
}

TEST(RUFileUtilityTest, WipeRemovesLinksNotWhatTheyPointAt) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    outside.Write("keep/file", "kept");
    outside.Write("single", "kept too");
    const std::string wiped = dir.Path() + "/Upgrade";
    dir.Write("Upgrade/a", "a");
    dir.Write("Upgrade/sub/deeper/b", "b");
    ASSERT_EQ(symlink((outside.Path() + "/keep").c_str(), (wiped + "/sub/folderlink").c_str()), 0);
    ASSERT_EQ(symlink((outside.Path() + "/single").c_str(), (wiped + "/filelink").c_str()), 0);

    // The folder itself goes along with its content, and a trailing slash on the path makes no
    // difference.
    EXPECT_EQ(RUFileUtility::DeleteDirectoryRecusively(wiped + "/"), 0);
    EXPECT_FALSE(Exists(wiped));
    EXPECT_EQ(outside.Read("keep/file"), "kept");
    EXPECT_EQ(outside.Read("single"), "kept too");

    // A link in the folder's own place goes as one entry.
    ASSERT_EQ(symlink((outside.Path() + "/keep").c_str(), wiped.c_str()), 0);
    EXPECT_EQ(RUFileUtility::DeleteDirectoryRecusively(wiped), 0);
    EXPECT_FALSE(Exists(wiped));
    EXPECT_EQ(outside.Read("keep/file"), "kept");

    // With nothing left to delete the result is -1, so a caller can tell a missing folder from a
    // wiped one.
    EXPECT_EQ(RUFileUtility::DeleteDirectoryRecusively(wiped), -1);
}

TEST(RUFileUtilityTest, DigestsAreLowerCaseHexOfTheWholeFile) {
    testsupport::TempDir dir;
    struct Vector {
        std::string bytes;
        const char* md5;
    };
    // RFC 1321's test suite; the million is read in many pieces.
    const Vector vectors[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                              {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                              {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"}};
    for (const Vector& vector : vectors) {
        std::string hex = "untouched";
        EXPECT_TRUE(RUFileUtility::FileMd5Hex(dir.Write("file", vector.bytes), hex));
        EXPECT_EQ(hex, vector.md5);
    }
    // The values 0x00 and 0x0f need their leading zeros: four bytes must give eight characters.
    const uint8_t bytes[] = {0x00, 0x0f, 0xab, 0xff};
    EXPECT_EQ(RUFileUtility::Md5ToHex(bytes, sizeof(bytes)), "000fabff");

    // A failed digest leaves the output string as it was. The link is refused although its target
    // is a readable file.
    std::string hex = "untouched";
    EXPECT_FALSE(RUFileUtility::FileMd5Hex(dir.Path() + "/missing", hex));
    ASSERT_EQ(symlink((dir.Path() + "/file").c_str(), (dir.Path() + "/link").c_str()), 0);
    EXPECT_FALSE(RUFileUtility::FileMd5Hex(dir.Path() + "/link", hex));
    EXPECT_EQ(hex, "untouched");
}

} // namespace

} // namespace RUFileUtilityTestCases
