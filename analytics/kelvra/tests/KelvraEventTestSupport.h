#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "AnaWallClock.h"
#include "HostNetwork.h"
#include "KelvraConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraEvent.h"
#include "KelvraEventJson.h"
#include "KelvraHelper.h"

namespace kelvraevents {

// A known environment, as a launch on a phone-sized window would collect it.
inline KelvraEnv TestEnv() {
    KelvraEnv env;
    env.setPlatform("Linux");
    env.setTimezone("Europe/Oslo");
    env.setOs_version("6.1.0");
    env.setApp_version("2.4.1");
    env.setLanguage("nb-NO");
    env.setResolution("1136x640");
    env.setDevicename("x86_64");
    env.setModulename("x86_64");
    env.setDeviceid("0F8FAD5B-D9CB-469F-A165-70867728950E");
    return env;
}

// Fresh settings, no configuration holder, the known environment and Wi-Fi, before and after
// each case.
class KelvraEventFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        AnaWallClock::setStartForTesting(-1);
    }

    static void Reset() {
        KelvraConfig::getInstance().ResetForTesting();
        KelvraDataConfigHolder::ResetForTesting();
        KelvraHelper::ResetForTesting();
        KelvraHelper::getInstance().setEnvForTesting(TestEnv());
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }

    // The event's JSON text read back.
    static Json::Value Json(const KelvraEvent& event) {
        const std::string text = event.toJsonString();
        std::optional<Json::Value> value = kelvra::ReadJson(text, nullptr);
        EXPECT_TRUE(value && value->isObject()) << text;
        return value ? *value : Json::Value();
    }
};

} // namespace kelvraevents
