/*
 * Checks how document paths are classified and how the documents folder is created under a
 * temporary home.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

#include "AnaBundleUtil.h"
#include "HostPaths.h"
#include "TestSupport.h"

namespace AnaBundleUtilTestCases {

TEST(AnaBundleUtilTest, OnlyTheOldApplicationContainersAreNotSystemPaths) {
    struct Case {
        std::optional<std::string> path;
        bool inSys;
    };
    // The same container counts as a system path with the /private prefix and not without it, and
    // a missing path does not count either.
    const Case cases[] = {
        {std::string("/private/var/mobile/Applications/X/Documents"), true},
        {std::string("/var/mobile/Applications/X/Documents"), false},
        {std::string("/Users/x/Documents"), true},
        {std::string("/home/x/.local/share/halvorn/Documents"), true},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnaBundleUtil::isDocPathInSys(c.path), c.inSys) << (c.path ? *c.path : "(none)");
    }
}

TEST(AnaBundleUtilTest, TheDocumentsFolderIsMadeOwnerOnly) {
    testsupport::TempDir home;
    host::SetHomeOverride(home.Path());
    const std::string path = AnaBundleUtil::getBundleUserDoucmentPath();
    // Cleared before the assertions, so that a failed ASSERT, which returns at once, cannot leave
    // the override set for later tests.
    host::SetHomeOverride("");
    EXPECT_EQ(path, home.Path() + "/Documents");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace AnaBundleUtilTestCases
