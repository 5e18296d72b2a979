#include "HostBundleInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace HostBundleInfoTestCases {

namespace {

class BundleInfo : public ::testing::Test {
protected:
    ~BundleInfo() override { host::SetBundleInfoPathForTesting(""); }

    testsupport::TempDir mBundle;
};

TEST_F(BundleInfo, ReadsStringsAndEverySchemeInOrder) {
    host::SetBundleInfoPathForTesting(mBundle.Write(
        "Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>ZimoAppID</key><string>1000001</string>"
                      "<key>Count</key><integer>3</integer>"
                      "<key>CFBundleURLTypes</key><array>"
                      "<dict><key>CFBundleURLSchemes</key><array><string>first</string><integer>9</"
                      "integer><string>second</string></array></dict>"
                      "<string>not a dictionary</string>"
                      "<dict><key>CFBundleURLSchemes</key><string>not a list</string></dict>"
                      "<dict><key>CFBundleURLName</key><string>no schemes</string></dict>"
                      "<dict><key>CFBundleURLSchemes</key><array><string>third</string></array></dict>"
                      "</array></dict></plist>\n"));
    EXPECT_EQ(host::BundleInfoString("ZimoAppID"), "1000001");
    EXPECT_FALSE(host::BundleInfoString("Count"));
    EXPECT_FALSE(host::BundleInfoString("Missing"));
    EXPECT_EQ(host::BundleURLSchemes(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(BundleInfo, AMissingOrBrokenFileGivesNothingAndIsLogged) {
    for (const char* text : {static_cast<const char*>(nullptr), "<plist><array/></plist>", "<plist><dict>"}) {
        SCOPED_TRACE(text == nullptr ? "missing" : text);
        const std::string path =
            text == nullptr ? mBundle.Path() + "/absent.plist" : mBundle.Write("Info.plist", text);
        testsupport::LogCapture log;
        host::SetBundleInfoPathForTesting(path);
        EXPECT_EQ(host::BundleInfo(), nullptr);
        EXPECT_FALSE(host::BundleInfoString("ZimoAppID"));
        EXPECT_TRUE(host::BundleURLSchemes().empty());
        EXPECT_TRUE(log.Contains("Bundle:"));
    }
}

TEST_F(BundleInfo, TheBundleFolderNamesTheFile) {
    mBundle.Write("Info.plist",
                  "<plist><dict><key>CHANNEL_SKERRIT</key><string>10001</string></dict></plist>");
    host::SetBundleDirectory(mBundle.Path());
    const host::PlistValue* first = host::BundleInfo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host::BundleInfoString("CHANNEL_SKERRIT"), "10001");
    // Another folder is read anew; what a caller holds from the first stays valid.
    testsupport::TempDir other;
    other.Write("Info.plist", "<plist><dict><key>CHANNEL_SKERRIT</key><string>20002</string></dict></plist>");
    host::SetBundleDirectory(other.Path());
    EXPECT_EQ(host::BundleInfoString("CHANNEL_SKERRIT"), "20002");
    EXPECT_EQ(*first->Find("CHANNEL_SKERRIT")->AsString(), "10001");
    host::SetBundleDirectory("");
}

// The shipped demo bundle: what the game and the messaging-app stand-ins agree on.
TEST_F(BundleInfo, TheDemoBundleNamesTheAppsTheSchemesAndTheVersion) {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    host::SetBundleInfoPathForTesting(std::string(source) + "/assets/Info.plist");
    EXPECT_EQ(host::BundleInfoString("ZimoAppID"), "1000001");
    EXPECT_EQ(host::BundleInfoString("OstrellAppID"), "ost2718281828");
    EXPECT_EQ(host::BundleInfoString("CHANNEL_SKERRIT"), "10001");
    EXPECT_EQ(host::BundleInfoString("NuboFeedbackURL"), "");
    EXPECT_EQ(host::BundleInfoString("CFBundleVersion"), HALVORN_VERSION);
    EXPECT_EQ(host::BundleURLSchemes(),
              (std::vector<std::string>{"corvane1000001", "Zimo000F4241", "ost2718281828"}));
    // The Zimo app switch needs a name to show; the demo names no connect or open-API service, so
    // no policy, upload or open-id request goes out.
    EXPECT_FALSE(host::BundleInfoString("CFBundleDisplayName").value_or("").empty());
    EXPECT_EQ(host::BundleInfoString("ZimoConnectURL"), std::nullopt);
    EXPECT_EQ(host::BundleInfoString("ZimoOpenApiURL"), std::nullopt);
}

} // namespace

} // namespace HostBundleInfoTestCases
