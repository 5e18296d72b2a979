/*
 * Checks which cipher keys are in force: the built-in pair, entries of the bundle's Info.plist
 * read on first use, or a map given to Configure. The keys are process-wide, so the fixture resets
 * them after each test. Tests ask the class for the built-in values first, then expect those
 * wherever an entry is missing or refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AnaCipherKeys.h"
#include "HostBundleInfo.h"
#include "TestSupport.h"

namespace AnaCipherKeysTestCases {

class AnaCipherKeysTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The path is replaced before Reset, so the next first use does not go back to a finished
        // test's plist.
        host::SetBundleInfoPathForTesting("");
        AnaCipherKeys::Reset();
    }
};

// The entries go into the dict as they are, so they must be whole key and string pairs.
std::string BundleWithKeys(const testsupport::TempDir& dir, const std::string& entries) {
    return dir.Write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                   "<key>CFBundleName</key><string>Halvorn</string>" +
                                       entries + "</dict></plist>");
}

// The first use of a key reads the bundle's Info.plist; an entry it lacks or cannot take keeps the
// built-in key, the other entry still applies.
TEST_F(AnaCipherKeysTest, TheFirstUseReadsTheBundlesInfoPlist) {
    AnaCipherKeys::Reset();
    // Taken before a test bundle is set, as the fallback values for the cases below.
    const std::string builtInUpload = AnaCipherKeys::UploadKey();
    const std::string builtInStore = AnaCipherKeys::StoreKey();
    struct Case {
        const char* name;
        std::string entries;
        std::string upload;
        std::string store;
    };
    // In the third case "short" has 5 characters instead of 8, so the upload key falls back while
    // the store key is still taken.
    const Case cases[] = {
        {"both",
         "<key>AnalyticsUploadKey</key><string>Up1oad!K</string>"
         "<key>AnalyticsStoreKey</key><string>St0re#Ky</string>",
         "Up1oad!K", "St0re#Ky"},
        {"store only", "<key>AnalyticsStoreKey</key><string>St0re#Ky</string>", builtInUpload, "St0re#Ky"},
        {"a short upload key",
         "<key>AnalyticsUploadKey</key><string>short</string>"
         "<key>AnalyticsStoreKey</key><string>St0re#Ky</string>",
         builtInUpload, "St0re#Ky"},
        {"none", "", builtInUpload, builtInStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must live through the checks below, because the plist is read at the first key request
        // and not when the path is set.
        testsupport::TempDir bundle;
        host::SetBundleInfoPathForTesting(BundleWithKeys(bundle, c.entries));
        // Without this the keys loaded by the previous case would stay in force.
        AnaCipherKeys::Reset();
        // The store key asked first reads both.
        EXPECT_EQ(AnaCipherKeys::StoreKey(), c.store);
        EXPECT_EQ(AnaCipherKeys::UploadKey(), c.upload);
    }
}

TEST_F(AnaCipherKeysTest, TheBundleInfoNamesTheKeys) {
    const std::string upload = AnaCipherKeys::UploadKey();
    const std::string store = AnaCipherKeys::StoreKey();
    EXPECT_TRUE(AnaCipherKeys::IsValidKey(upload));
    EXPECT_TRUE(AnaCipherKeys::IsValidKey(store));
    EXPECT_NE(upload, store);

    AnaCipherKeys::Configure({{"AnalyticsUploadKey", "Up1oad!K"}, {"AnalyticsStoreKey", "St0re#Ky"}});
    EXPECT_EQ(AnaCipherKeys::UploadKey(), "Up1oad!K");
    EXPECT_EQ(AnaCipherKeys::StoreKey(), "St0re#Ky");

    // An empty map brings the built-in keys back; it does not keep the last configured ones.
    AnaCipherKeys::Configure({});
    EXPECT_EQ(AnaCipherKeys::UploadKey(), upload);
    EXPECT_EQ(AnaCipherKeys::StoreKey(), store);
}

// A key that is not 8 printable ASCII characters keeps the built-in one; the log names the entry,
// never the text.
TEST_F(AnaCipherKeysTest, AMalformedKeyKeepsTheBuiltInOneAndIsNotLogged) {
    const std::string upload = AnaCipherKeys::UploadKey();
    // The first two have 7 and 9 characters. The last two are 8 bytes long, so only the tab and
    // the non-ASCII bytes can get them refused.
    for (const std::string& bad : {std::string("seven77"), std::string("nine99999"), std::string("tab\tkey8"),
                                   std::string("\xC3\xA9t\xC3\xA9key")}) {
        SCOPED_TRACE(bad);
        // A new capture for each key, so a line logged for an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        AnaCipherKeys::Configure({{"AnalyticsUploadKey", bad}});
        EXPECT_EQ(AnaCipherKeys::UploadKey(), upload);
        EXPECT_TRUE(log.Contains("AnalyticsUploadKey"));
        EXPECT_FALSE(log.Contains(bad));
    }
}

} // namespace AnaCipherKeysTestCases
