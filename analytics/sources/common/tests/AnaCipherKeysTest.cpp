#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AnaCipherKeys.h"
#include "TestSupport.h"

namespace AnaCipherKeysTestCases {

class AnaCipherKeysTest : public ::testing::Test {
protected:
    void TearDown() override { AnaCipherKeys::Reset(); }
};

TEST_F(AnaCipherKeysTest, TheBundleInfoNamesTheKeys) {
    const std::string upload = AnaCipherKeys::UploadKey();
    const std::string store = AnaCipherKeys::StoreKey();
    EXPECT_TRUE(AnaCipherKeys::IsValidKey(upload));
    EXPECT_TRUE(AnaCipherKeys::IsValidKey(store));
    EXPECT_NE(upload, store);

    AnaCipherKeys::Configure({{"AnalyticsUploadKey", "Up1oad!K"}, {"AnalyticsStoreKey", "St0re#Ky"}});
    EXPECT_EQ(AnaCipherKeys::UploadKey(), "Up1oad!K");
    EXPECT_EQ(AnaCipherKeys::StoreKey(), "St0re#Ky");

    AnaCipherKeys::Configure({});
    EXPECT_EQ(AnaCipherKeys::UploadKey(), upload);
    EXPECT_EQ(AnaCipherKeys::StoreKey(), store);
}

// A key that is not 8 printable ASCII characters keeps the built-in one; the log names the entry,
// never the text.
TEST_F(AnaCipherKeysTest, AMalformedKeyKeepsTheBuiltInOneAndIsNotLogged) {
    const std::string upload = AnaCipherKeys::UploadKey();
    for (const std::string& bad : {std::string("seven77"), std::string("nine99999"), std::string("tab\tkey8"),
                                   std::string("\xC3\xA9t\xC3\xA9key")}) {
        SCOPED_TRACE(bad);
        testsupport::LogCapture log;
        AnaCipherKeys::Configure({{"AnalyticsUploadKey", bad}});
        EXPECT_EQ(AnaCipherKeys::UploadKey(), upload);
        EXPECT_TRUE(log.Contains("AnalyticsUploadKey"));
        EXPECT_FALSE(log.Contains(bad));
    }
}

} // namespace AnaCipherKeysTestCases
