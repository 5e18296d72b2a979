/*
 * Checks that user defaults set through the host functions reach a property list under the home
 * and can be read back, and that a damaged, linked or oversized file is dealt with without harm to
 * good data. Every test runs in its own temporary home. Setters change the values in memory,
 * SynchronizeUserDefaults writes them out, and ResetUserDefaultsForTesting drops the memory so
 * that the next read has to come from the disk.
 */
#include "HostUserDefaults.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "HostPaths.h"
#include "TestSupport.h"

namespace HostUserDefaultsTestCases {

namespace {

constexpr const char* kFile = "Library/Preferences/UserDefaults.plist";

class UserDefaults : public ::testing::Test {
protected:
    UserDefaults() {
        // The override comes before the reset, so that whatever is loaded next is looked up in the
        // temporary home.
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
    }
    // This body runs before mHome is destroyed, so the override is lifted while the directory
    // object it came from still exists.
    ~UserDefaults() override {
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride("");
    }

    testsupport::TempDir mHome;
};

TEST_F(UserDefaults, KeepsValuesInAnOwnerOnlyPropertyListUnderTheHome) {
    EXPECT_FALSE(host::UserDefaultString("current_openid"));
    host::SetUserDefaultString("current_openid", "A1");
    host::SetUserDefault("NUBO_PlatformId", host::PlistValue::Integer(2));
    // Set and removed before the write: the exact file text below proves that no trace of the key
    // goes out.
    host::SetUserDefaultString("gone", "x");
    host::RemoveUserDefault("gone");
    // Seen at once, before any write.
    EXPECT_EQ(host::UserDefaultString("current_openid"), "A1");
    ASSERT_TRUE(host::SynchronizeUserDefaults());

    const std::string path = mHome.Path() + "/" + kFile;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The keys are in byte order, not in the order they were set: 'N' (0x4E) comes before 'c'
    // (0x63).
    EXPECT_EQ(mHome.Read(kFile), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<plist version=\"1.0\">\n"
                                 "<dict>\n"
                                 "\t<key>NUBO_PlatformId</key>\n"
                                 "\t<integer>2</integer>\n"
                                 "\t<key>current_openid</key>\n"
                                 "\t<string>A1</string>\n"
                                 "</dict>\n"
                                 "</plist>\n");

    host::ResetUserDefaultsForTesting();
    EXPECT_EQ(host::UserDefaultString("current_openid"), "A1");
    EXPECT_EQ(host::UserDefaultInteger("NUBO_PlatformId"), 2);
    // The wrong type answers nothing.
    EXPECT_FALSE(host::UserDefaultInteger("current_openid"));
    EXPECT_FALSE(host::UserDefaultString("gone"));
}

TEST_F(UserDefaults, AnUnreadableFileReadsAsEmptyIsLoggedAndIsReplacedOnWrite) {
    // In turn: no property list at all, a root that is no dictionary, a key without a value, and a
    // well-formed list whose string alone fills kMaxPlistBytes, so that its tags push it past the
    // bound.
    const std::string cases[] = {
        "garbage",
        "<plist><array><string>not a dictionary</string></array></plist>",
        "<plist><dict><key>half</key></dict></plist>",
        "<plist><dict><key>a</key><string>" + std::string(host::kMaxPlistBytes, 'x') +
            "</string></dict></plist>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        mHome.Write(kFile, text);
        host::ResetUserDefaultsForTesting();
        // Capturing starts before the read, because the first read after a reset is what loads the
        // file and logs.
        testsupport::LogCapture log;
        EXPECT_FALSE(host::UserDefaultString("a"));
        EXPECT_TRUE(log.Contains("User defaults:"));
        host::SetUserDefaultString("a", "b");
        ASSERT_TRUE(host::SynchronizeUserDefaults());
        host::ResetUserDefaultsForTesting();
        EXPECT_EQ(host::UserDefaultString("a"), "b");
    }
}

TEST_F(UserDefaults, ALinkInPlaceOfTheFileIsNeitherFollowedNorWrittenThrough) {
    testsupport::TempDir elsewhere;
    const std::string target =
        elsewhere.Write("outside.plist", "<plist><dict><key>a</key><string>outside</string></dict></plist>");
    mHome.Write(kFile, "");
    const std::string path = mHome.Path() + "/" + kFile;
    // Removing the file just written leaves its folder in place for the link.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    testsupport::LogCapture log;
    EXPECT_FALSE(host::UserDefaultString("a"));
    EXPECT_TRUE(log.Contains("User defaults:"));
    host::SetUserDefaultString("a", "inside");
    ASSERT_TRUE(host::SynchronizeUserDefaults());
    EXPECT_EQ(elsewhere.Read("outside.plist"),
              "<plist><dict><key>a</key><string>outside</string></dict></plist>");
    struct stat info {};
    // lstat looks at the path itself; stat would follow a link and report the regular file behind
    // it.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(UserDefaults, DefaultsTooLargeToReadBackAreNotWrittenOverTheFileThatReads) {
    host::SetUserDefaultString("kept", "yes");
    ASSERT_TRUE(host::SynchronizeUserDefaults());
    // Each '<' goes out as four bytes: well within the bound in memory, beyond it on disk.
    host::SetUserDefaultString("big", std::string(host::kMaxPlistBytes / 2, '<'));
    testsupport::LogCapture log;
    // kMaxPlistBytes / 2 characters at four bytes each make twice the bound.
    EXPECT_FALSE(host::SynchronizeUserDefaults());
    EXPECT_TRUE(log.Contains("not written"));
    host::ResetUserDefaultsForTesting();
    EXPECT_EQ(host::UserDefaultString("kept"), "yes");
}

} // namespace

} // namespace HostUserDefaultsTestCases
