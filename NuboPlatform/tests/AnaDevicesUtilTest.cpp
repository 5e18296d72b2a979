#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnaDevicesUtil.h"
#include "HostDevice.h"
#include "HostNetwork.h"
#include "NPConfig.h"
#include "NuboTestSupport.h"

namespace AnaDevicesUtilTestCases {

class AnaDevicesUtilTest : public nubotest::NuboFixture {
protected:
    void TearDown() override {
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        host::ClearDeviceOverrides();
        NPConfig::mGUIDesktop = NPVector2();
        nubotest::NuboFixture::TearDown();
    }
};

TEST_F(AnaDevicesUtilTest, NetworkKindByStatus) {
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {host::kNetworkStatusWiFi, "WiFi"},
        {host::kNetworkStatusCellular, "unkown;3G"},
        {host::kNetworkStatusNone, "unknown"},
        {42, "unknown"},
    };
    for (const auto& [status, apn] : cases) {
        host::SetNetworkStatus(status);
        EXPECT_EQ(AnaDevicesUtil::createAppLaunchEventParam("p").at("A19"), apn) << status;
    }
}

TEST_F(AnaDevicesUtilTest, LaunchParametersFromTheHost) {
    host::DeviceFacts facts;
    facts.model = "test-model";
    facts.memoryBytes = 3ull << 30;
    host::SetDeviceFactsOverride(facts);
    NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
    AnaDevicesUtil::Params params = AnaDevicesUtil::createAppLaunchEventParam("player");
    EXPECT_EQ(params.at("A8"), "player");
    // The maker is the host's one value, never left out.
    EXPECT_EQ(params.at("A9"), "Linux");
    facts.maker = "test-maker";
    host::SetDeviceFactsOverride(facts);
    params = AnaDevicesUtil::createAppLaunchEventParam("player");
    EXPECT_EQ(params.at("A9"), "test-maker");
    EXPECT_EQ(params.at("A10"), "test-model");
    EXPECT_EQ(params.at("A15"), "3072");
    EXPECT_EQ(params.at("A17"), "960*640");
    EXPECT_EQ(params.at("A23"), "10001");
    EXPECT_EQ(params.at("A24"), "0.1.0.0");
    EXPECT_EQ(params.count("A6"), 0u);
    EXPECT_EQ(params.count("A20"), 0u);
}

TEST_F(AnaDevicesUtilTest, FactsThatCannotBeHadAreLeftOut) {
    SetInfo({{"CHANNEL_SKERRIT", ""}});
    const AnaDevicesUtil::Params params = AnaDevicesUtil::createAppLaunchEventParam("");
    EXPECT_EQ(params.count("A8"), 0u);
    EXPECT_EQ(params.count("A17"), 0u);
    EXPECT_EQ(params.count("A23"), 0u);
    EXPECT_EQ(params.count("A24"), 0u);
}

} // namespace AnaDevicesUtilTestCases
