#include "HostKeychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "HostPaths.h"
#include "TestSupport.h"

namespace HostKeychainTestCases {

namespace {

class Keychain : public ::testing::Test {
protected:
    Keychain() { host::SetHomeOverride(mHome.Path()); }
    ~Keychain() override { host::SetHomeOverride(""); }

    testsupport::TempDir mHome;
};

TEST_F(Keychain, KeepsEntriesByAccountAndServiceInAnOwnerOnlyFile) {
    std::string value;
    EXPECT_FALSE(host::KeychainRead("app", "app", value));
    // Names and passwords with the file's own separators stay intact.
    ASSERT_TRUE(host::KeychainStore("app", "app", "first value\n with a line"));
    ASSERT_TRUE(host::KeychainStore("app", "other service", "second"));
    ASSERT_TRUE(host::KeychainStore("app", "app", "replaced"));
    ASSERT_TRUE(host::KeychainRead("app", "app", value));
    EXPECT_EQ(value, "replaced");
    ASSERT_TRUE(host::KeychainRead("app", "other service", value));
    EXPECT_EQ(value, "second");
    EXPECT_FALSE(host::KeychainRead("other service", "app", value));

    struct stat info {};
    ASSERT_EQ(stat(host::KeychainPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(host::KeychainRemove("app", "app"));
    EXPECT_FALSE(host::KeychainRead("app", "app", value));
    EXPECT_TRUE(host::KeychainRead("app", "other service", value));
}

TEST_F(Keychain, ADamagedLineCostsOnlyItsOwnEntry) {
    // "ab" "cd" "ef" hex-encoded, around lines that are not entries.
    mHome.Write("Library/Keychain", "zz 00 00\n6162 6364 6566\n61 62\n\n616 62 63\n");
    std::string value;
    ASSERT_TRUE(host::KeychainRead("ab", "cd", value));
    EXPECT_EQ(value, "ef");
    EXPECT_FALSE(host::KeychainRead("a", "b", value));
}

// A read that finds nothing says why when the file was there but could not be read whole, and
// nothing when the file is absent or sound; the reason never quotes the file.
TEST_F(Keychain, AFailedReadSaysWhatKeptTheFileFromBeingRead) {
    const struct {
        const char* name;
        std::string text; // the file; empty: none
        bool link;        // a link to the text in place of the file
        const char* why;
    } cases[] = {
        {"absent", "", false, ""},
        {"sound, other entries", "6162 6364 6566\n", false, ""},
        {"damaged", "secret-value\n6162 6364 6566\n\x01\x02 zz zz\n", false, "2 damaged lines"},
        {"too large", std::string((1 << 20) + 1, 'a'), false, "larger than 1048576 bytes"},
        {"a link", "6162 6364 6566\n", true, "a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(host::KeychainPath().c_str());
        if (c.link) {
            const std::string target = mHome.Write("elsewhere", c.text);
            ASSERT_TRUE(host::CreateDirectories(mHome.Path() + "/Library"));
            ASSERT_EQ(symlink(target.c_str(), host::KeychainPath().c_str()), 0);
        } else if (!c.text.empty()) {
            mHome.Write("Library/Keychain", c.text);
        }
        std::string value = "untouched";
        std::string why = "untouched";
        EXPECT_FALSE(host::KeychainRead("app", "app", value, &why));
        EXPECT_EQ(value, "untouched");
        EXPECT_EQ(why, c.why);
    }
}

} // namespace

} // namespace HostKeychainTestCases
