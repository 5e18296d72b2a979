#include "HostKeychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace

} // namespace HostKeychainTestCases
