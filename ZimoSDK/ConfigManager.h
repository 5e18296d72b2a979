#pragma once

#include <functional>
#include <memory>
#include <string>

#include "APIBase.h"
#include "HostPlist.h"

// The login library's policy settings: kept in "VundSdkConfig.plist" under Documents and refreshed
// from the connect service's policy endpoint (under the bundle's "ZimoConnectURL"; none, nothing
// is asked) at most once per period. Main thread only.
class ConfigManager : public APIBaseTarget {
public:
    static constexpr const char* kFileName = "VundSdkConfig.plist";
    static constexpr const char* kPolicyPath = "zimoconnectopen/openapi/policy_conf";
    static constexpr double kDefaultFrequencyHours = 24.0;
    // A shorter period from the service would have every start ask again.
    static constexpr double kMinFrequencyHours = 1.0;

    static ConfigManager& GetInstance();

    // The settings file, when it reads as a dictionary, replaces the settings whole.
    void loadLocalConfig();
    // Stamps the settings with now and writes them (temp file, then rename).
    void saveLocalConfig();
    // Asks for the policy when the period has passed since the stored refresh.
    void updateConfig();
    // Sends the policy query; false when no connect service is named.
    bool requestConfig();
    void requestConfigResponse(const APIResponse& response);
    bool isDataReportEnable() const;
    // The refresh period in hours: the stored one, at least kMinFrequencyHours; the default when
    // none is stored.
    double frequencyHours() const;

    const host::PlistValue::Dict& config() const { return mConfig; }
    void setConfig(host::PlistValue::Dict config) { mConfig = std::move(config); }
    const std::string& appid() const { return mAppid; }
    void setAppid(std::string appid) { mAppid = std::move(appid); }
    const std::string& path() const { return mPath; }

    void apiDidAnswer(const APIResponse& response) override { requestConfigResponse(response); }

    // Tests: the settings made afresh (defaults, then the file) and the clock in seconds since 1970.
    static void ResetForTesting();
    static void SetClockForTesting(std::function<double()> clock);

private:
    ConfigManager();
    double now() const;

    host::PlistValue::Dict mConfig;
    std::string mAppid;
    std::string mIosver;
    std::string mPath;
    std::unique_ptr<APIBase> mApiRequest;
};
