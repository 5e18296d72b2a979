#include "VundDataReport.h"
#include "ConfigManager.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "KelvraConfig.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace VundDataReportTestCases {

class VundDataReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/zimo-report-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
    }
    void TearDown() override {
        host::SetBundleInfoPathForTesting("");
        EXPECT_TRUE(zimosdktest::SettleReports());
        host::ClearRunLoop();
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }
    void SetInfo(const host::PlistValue::Dict& entries) {
        const std::string path = mDir + "/Info.plist";
        std::ofstream(path) << host::WritePlist(host::PlistValue::MakeDict(entries));
        host::SetBundleInfoPathForTesting(path);
    }
    std::string mDir;
};

// A statistics report is one GET of "report/report" with the four (or five) parameters, sent only
// when the bundle names the statistics address.
TEST_F(VundDataReportTest, AReportIsOneGetToTheStatisticsAddress) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    SetInfo({});
    EXPECT_FALSE(VundDataReport::reportBonuliData("10786", "1000001", std::nullopt));
    SetInfo({{"ZimoStatisticsURL", host::PlistValue::String(http.Url("/stat"))}});
    EXPECT_FALSE(VundDataReport::reportBonuliData("", "1000001", std::nullopt));
    EXPECT_TRUE(VundDataReport::reportData(true, "10786", "1000001", std::nullopt)); // skipped
    EXPECT_TRUE(VundDataReport::reportBonuliData("10786", "1000001", std::nullopt));
    EXPECT_TRUE(VundDataReport::reportBonuliData("10788", "1000001", std::string("v 2"), 12.9));
    EXPECT_TRUE(
        http.WaitForRequests("/stat/report/report?strValue=1000001&nValue=10786&qver=ios.SDK.1.5&tag=0", 1,
                             std::chrono::seconds(10)));
    EXPECT_TRUE(
        http.WaitForRequests("/stat/report/report?strValue=1000001&nValue=10788&qver=v%202&tag=0&elt=12", 1,
                             std::chrono::seconds(10)));
    // The answers are ignored; the requests end once the run loop has delivered them.
    zimosdktest::SettleReports();
    EXPECT_EQ(VundDataReport::pendingForTesting(), 0u);
}

// The analytics client starts for the login library only when the policy allows usage reports: a
// daily period, strategy 5, the channel "ZimoConnect" and the key "Ikz" followed by the app id.
// The account is named under the same leave; the policy's switch reaches the client either way.
TEST_F(VundDataReportTest, TheAnalyticsClientFollowsThePolicy) {
    host::SetHomeOverride(mDir + "/home");
    ConfigManager::ResetForTesting();
    std::vector<std::string> starts;
    std::vector<std::string> accounts;
    VundDataReport::SetKelvraHooksForTesting({[&](const std::string& key) { starts.push_back(key); },
                                              [&](const std::string& id) { accounts.push_back(id); }});
    KelvraConfig& kelvra = KelvraConfig::getInstance();
    kelvra.setSendPeriodMinutes(5);
    kelvra.setReportStrategy(1);
    kelvra.setChannel(std::string("appstore"));
    for (const bool allowed : {false, true}) {
        host::PlistValue::Dict config = ConfigManager::GetInstance().config();
        config["DataReportEnable"] = host::PlistValue::Boolean(allowed);
        ConfigManager::GetInstance().setConfig(config);
        VundDataReport::kelvraStart("1000001");
        VundDataReport::kelvraSetAccount("OPENID");
        EXPECT_EQ(starts.size(), allowed ? 1u : 0u);
        EXPECT_EQ(accounts.size(), allowed ? 1u : 0u);
        EXPECT_EQ(kelvra.sendPeriodMinutes(), allowed ? 1440u : 5u);
        EXPECT_EQ(kelvra.reportStrategy(), allowed ? 5 : 1);
        EXPECT_EQ(kelvra.channel().value_or(""), allowed ? "ZimoConnect" : "appstore");
    }
    EXPECT_EQ(starts, std::vector<std::string>{"Ikz1000001"});
    EXPECT_EQ(accounts, std::vector<std::string>{"OPENID"});
    VundDataReport::kelvraSetEnable(false);
    EXPECT_FALSE(kelvra.statEnable());
    VundDataReport::kelvraSetEnable(true);
    EXPECT_TRUE(kelvra.statEnable());

    VundDataReport::SetKelvraHooksForTesting({});
    kelvra.ResetForTesting();
    ConfigManager::ResetForTesting();
    host::SetHomeOverride("");
}

} // namespace VundDataReportTestCases
