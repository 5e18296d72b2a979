/*
 * Checks how the settings are read from a plist, changed by the connect service's policy answer,
 * saved, and asked for again once a period has passed. The fixture gives each test its own home
 * folder, bundle info and clock. ResetForTesting makes the next GetInstance read the settings
 * afresh, so a file must be written before the reset to be seen. Policy answers are fed in as
 * parsed JSON, except in the last test, which fetches one from an HTTP peer.
 */
#include "ConfigManager.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "KelvraConfig.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace ConfigManagerTestCases {

// Moved by hand, so a period can pass without waiting. It lives outside the fixture because the
// lambda handed to the clock hook captures nothing.
double gConfigTestNow = 1.0e9;

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/zimo-config-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        host::SetHomeOverride(mDir + "/home");
        // An ofstream creates no folders, so without this one WriteSettings would write nothing
        // and report nothing.
        std::filesystem::create_directories(mDir + "/home/Documents");
        SetConnect("");
        gConfigTestNow = 1.0e9;
        ConfigManager::SetClockForTesting([] { return gConfigTestNow; });
        // Comes last, so that the next instance is built with this test's home, bundle info and
        // clock already in place.
        ConfigManager::ResetForTesting();
    }
    void TearDown() override {
        // The policy tests change this client's switch, which would otherwise carry over into the
        // next test.
        KelvraConfig::getInstance().ResetForTesting();
        ConfigManager::ResetForTesting();
        ConfigManager::SetClockForTesting(nullptr);
        host::SetBundleInfoPathForTesting("");
        host::SetHomeOverride("");
        std::filesystem::remove_all(mDir);
    }
    void SetConnect(const std::string& url) {
        host::PlistValue::Dict entries;
        // With an empty address the key is left out altogether, which stands for an app that names
        // no connect service.
        if (!url.empty()) {
            entries.emplace("ZimoConnectURL", host::PlistValue::String(url));
        }
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is handed over.
        std::ofstream(mDir + "/Info.plist") << host::WritePlist(host::PlistValue::MakeDict(entries));
        host::SetBundleInfoPathForTesting(mDir + "/Info.plist");
    }
    void WriteSettings(const host::PlistValue::Dict& entries) {
        std::ofstream(mDir + "/home/Documents/VundSdkConfig.plist")
            << host::WritePlist(host::PlistValue::MakeDict(entries));
    }
    bool SettingsSaved() const {
        return std::filesystem::exists(mDir + "/home/Documents/VundSdkConfig.plist");
    }
    static bool Pump(const std::function<bool()>& done) { return zimosdktest::PumpRunLoop(done); }
    std::string mDir;
};

// Text that does not parse becomes a null JSON value. retCode keeps its default, and a test that
// wants a failed transfer sets it afterwards.
APIResponse PolicyAnswer(const std::string& json) {
    APIResponse response;
    response.jsonResponse = CorvaneRequest::parseJsonResponse(json, nullptr).value_or(Json::Value());
    return response;
}

TEST_F(ConfigManagerTest, TheSettingsFileWinsWholeOverTheDefaults) {
    EXPECT_TRUE(ConfigManager::GetInstance().isDataReportEnable());
    // No settings file exists yet, so these are the eight built-in defaults.
    EXPECT_EQ(ConfigManager::GetInstance().config().size(), 8u);
    EXPECT_EQ(*ConfigManager::GetInstance().config().at("CommonSSOVistraSchema").AsString(), "newvistrasdk");

    WriteSettings({{"DataReportEnable", host::PlistValue::Boolean(false)}});
    ConfigManager::ResetForTesting();
    ConfigManager& config = ConfigManager::GetInstance();
    EXPECT_FALSE(config.isDataReportEnable());
    // One entry and not eight: the file replaces the defaults and is not merged with them.
    EXPECT_EQ(config.config().size(), 1u);
    // Without a stored period the default one holds.
    EXPECT_EQ(config.frequencyHours(), ConfigManager::kDefaultFrequencyHours);

    // Cut off in the middle of a key, so it cannot be read as a plist and the defaults come back
    // in full.
    std::ofstream(mDir + "/home/Documents/VundSdkConfig.plist") << "<plist><dict><key>x";
    ConfigManager::ResetForTesting();
    EXPECT_EQ(ConfigManager::GetInstance().config().size(), 8u);
}

TEST_F(ConfigManagerTest, PolicyAnswersAreCopiedByKind) {
    const struct {
        const char* what;
        const char* json;
        bool saved;
        double frequency;
        bool reportEnabled;
        bool switchSet; // the analytics client's switch follows the policy
    } cases[] = {
        {"refused by ret", R"({"ret":1,"Common_frequency":5})", false, 24, true, false},
        {"no known key", R"({"ret":0,"other":1})", false, 24, true, true},
        {"frequency as text", R"({"Common_frequency":"5"})", false, 24, true, true},
        {"frequency and switch", R"({"ret":0,"Common_frequency":5,"Common_ta_enable":0})", true, 5, false, true},
        {"a period under an hour", R"({"Common_frequency":0.01})", true, 1, true, true},
        {"a negative period", R"({"Common_frequency":-3})", true, 1, true, true},
        {"the schema", R"({"Common_SSO_VistraSchema":"s2","Common_SSO":0})", true, 24, true, true},
    };
    for (const auto& c : cases) {
        // The file goes before the reset. In the other order an instance could still be built from
        // what the previous row saved.
        std::filesystem::remove(mDir + "/home/Documents/VundSdkConfig.plist");
        ConfigManager::ResetForTesting();
        ConfigManager& config = ConfigManager::GetInstance();
        // The analytics client's switch starts opposite to the policy's, to see whether it is set.
        KelvraConfig::getInstance().setStatEnable(!c.reportEnabled);
        config.requestConfigResponse(PolicyAnswer(c.json));
        EXPECT_EQ(SettingsSaved(), c.saved) << c.what;
        // Periods below one hour are raised to one: both 0.01 and -3 give 1. Text in place of a
        // number leaves the default of 24.
        EXPECT_EQ(config.frequencyHours(), c.frequency) << c.what;
        EXPECT_EQ(config.isDataReportEnable(), c.reportEnabled) << c.what;
        // A refused answer leaves the switch as the row set it. An accepted answer sets it even
        // when it holds no known key and nothing is saved: in the second row the switch starts
        // false and ends true.
        EXPECT_EQ(KelvraConfig::getInstance().statEnable(), c.switchSet ? c.reportEnabled : !c.reportEnabled)
            << c.what;
        if (c.saved) {
            // What was saved is what the next start reads, stamped with now.
            const auto before = config.config();
            // Drops the copy in memory, so the comparison below is with what the file gives back.
            ConfigManager::ResetForTesting();
            EXPECT_EQ(ConfigManager::GetInstance().config(), before) << c.what;
            EXPECT_EQ(*before.at("ConfigTimeStamp").AsReal(), gConfigTestNow) << c.what;
        }
    }
    // The last row's file is still in place, so its schema and its Common_SSO of 0 can be read
    // here. Note that the answer's key names differ from the settings' own.
    ConfigManager& config = ConfigManager::GetInstance();
    EXPECT_EQ(*config.config().at("CommonSSOVistraSchema").AsString(), "s2");
    EXPECT_EQ(*config.config().at("CommonSSo").AsInteger(), 0);
    // A period of 7 would be accepted from a good answer. Here only the failed retCode keeps it
    // out, and 24 stays.
    APIResponse failed = PolicyAnswer(R"({"Common_frequency":7})");
    failed.retCode = 1;
    config.requestConfigResponse(failed);
    EXPECT_EQ(config.frequencyHours(), 24);
}

TEST_F(ConfigManagerTest, APolicyNumberBeyondTheSettingsIntegerIsRefused) {
    // Whole numbers at the edges must come through exactly. Read as a double, 9223372036854775807
    // rounds up to 2^63, one past INT64_MAX, so the reader cannot simply go through a real.
    // Fractions are cut toward zero: 2.9 gives 2 and -0.5 gives 0.
    const struct {
        const char* json;
        std::optional<int64_t> sso; // what is kept; nothing means the default 1 stays
    } cases[] = {
        {R"({"Common_SSO":2})", 2},
        {R"({"Common_SSO":2.9})", 2},
        {R"({"Common_SSO":-0.5})", 0},
        {R"({"Common_SSO":1e-300})", 0},
        {R"({"Common_SSO":-1})", -1},
        {R"({"Common_SSO":-9223372036854775808})", INT64_MIN},
        {R"({"Common_SSO":-9223372036854775807})", INT64_MIN + 1},
        {R"({"Common_SSO":9223372036854775807})", INT64_MAX},
        {R"({"Common_SSO":9223372036854775806})", INT64_MAX - 1},
        {R"({"Common_SSO":2.2e23})", std::nullopt},
        {R"({"Common_SSO":-2.2e23})", std::nullopt},
        {R"({"Common_SSO":9223372036854775808})", std::nullopt},
        {R"({"Common_SSO":18446744073709551615})", std::nullopt},
        {R"({"Common_SSO":18446744073709551616})", std::nullopt},
        {R"({"Common_SSO":-9223372036854777856})", std::nullopt},
        // Below the range by less than a real's step there: read as a real, it rounds to -2^63.
        {R"({"Common_SSO":-9223372036854775809})", std::nullopt},
        {R"({"Common_SSO":-9223372036854776000})", std::nullopt},
        {R"({"Common_SSO":-9.223372036854775808e18})", std::nullopt},
        {R"({"Common_SSO":1e400})", std::nullopt},
        {R"({"Common_SSO":"2"})", std::nullopt},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(mDir + "/home/Documents/VundSdkConfig.plist");
        ConfigManager::ResetForTesting();
        ConfigManager& config = ConfigManager::GetInstance();
        config.requestConfigResponse(PolicyAnswer(c.json));
        EXPECT_EQ(*config.config().at("CommonSSo").AsInteger(), c.sso.value_or(1)) << c.json;
        // Common_SSO is the only key in each answer, so refusing it leaves nothing to save and no
        // file may appear.
        EXPECT_EQ(SettingsSaved(), c.sso.has_value()) << c.json;
    }
}

TEST_F(ConfigManagerTest, ThePolicyIsAskedOncePerPeriodWithItsOwnVersions) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    // The period of 2 differs from the 24 stored below, so its arrival shows that the answer was
    // taken in.
    http.SetBody("/connect/zimoconnectopen/openapi/policy_conf", R"({"ret":0,"Common_frequency":2})");
    // No connect service named: nothing goes out.
    EXPECT_FALSE(ConfigManager::GetInstance().requestConfig());
    SetConnect(http.Url("/connect"));
    // 86400 seconds are exactly the 24 stored hours, so the policy is due at the moment the period
    // ends and not only after it.
    WriteSettings({{"ConfigTimeStamp", host::PlistValue::Real(gConfigTestNow - 86400)},
                   {"ConfigTimeFrequency", host::PlistValue::Real(24.0)}});
    ConfigManager::ResetForTesting();
    ConfigManager& config = ConfigManager::GetInstance();
    config.setAppid("1000001");
    config.updateConfig();
    // One second later the first answer has not been pumped in yet. The single request in the log
    // shows that the second call sends nothing.
    gConfigTestNow += 1;
    config.updateConfig();
    ASSERT_TRUE(Pump([&] { return config.frequencyHours() == 2; }));
    const auto log = http.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    for (const char* pair : {"client_id=1000001", "sdkv=1.3", "status_version=6.0", "sdkp=i", "format=json",
                             "oauth_consumer_key=1000001", "status_os=", "status_machine="}) {
        EXPECT_NE(log[0].find(pair), std::string::npos) << pair << " in " << log[0];
    }
    // Finding sdkv=1.3 above would not rule out a second sdkv in the same query, so the other
    // value is checked for as well.
    EXPECT_EQ(log[0].find("sdkv=1.5"), std::string::npos);
    EXPECT_EQ(log[0].find("access_token"), std::string::npos);
    EXPECT_TRUE(SettingsSaved());
}

} // namespace ConfigManagerTestCases
