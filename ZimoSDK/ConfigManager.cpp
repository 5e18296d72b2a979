/*
 * Keeps the login library's settings as a property-list dictionary with built-in defaults, a file
 * that can replace them and a policy query that updates single keys. The constructor sets the
 * defaults and then loads the file; updateConfig compares the stored stamp with the clock and
 * calls requestConfig when the period is over. The answer returns through apiDidAnswer to
 * requestConfigResponse, which copies the values it accepts, saves the file if there were any and
 * passes the reporting switch to VundDataReport.
 */
#include "ConfigManager.h"
#include "VundDataReport.h"

#include "HostBundleInfo.h"
#include "HostNumbers.h"
#include "HostPaths.h"
#include "VundApiTool.h"
#include "ZimoApiLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <ctime>
#include <mutex>

namespace {

// Guards the creation and reset of the instance only; the settings and the test clock are not
// covered by it.
std::mutex gConfigManagerMutex;
std::unique_ptr<ConfigManager> gConfigManager;
std::function<double()> gConfigManagerClock;

// 65536 bytes, the bound handed to the read of the settings file.
constexpr size_t kMaxConfigFileBytes = 64 * 1024;

// A number of the answer, which may come as an integer or a real.
std::optional<double> ConfigNumber(const Json::Value& answer, const char* key) {
    const Json::Value value = answer.get(key, Json::Value());
    // A boolean is turned away by its own check, so true does not pass as the number 1.
    if (!value.isNumeric() || value.isBool()) {
        return std::nullopt;
    }
    return value.asDouble();
}

std::optional<std::string> ConfigText(const Json::Value& answer, const char* key) {
    const Json::Value value = answer.get(key, Json::Value());
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

} // namespace

ConfigManager& ConfigManager::GetInstance() {
    std::lock_guard<std::mutex> lock(gConfigManagerMutex);
    if (!gConfigManager) {
        // The constructor is private, so std::make_unique could not reach it.
        gConfigManager.reset(new ConfigManager());
    }
    return *gConfigManager;
}

void ConfigManager::ResetForTesting() {
    std::lock_guard<std::mutex> lock(gConfigManagerMutex);
    gConfigManager.reset();
}

void ConfigManager::SetClockForTesting(std::function<double()> clock) {
    gConfigManagerClock = std::move(clock);
}

ConfigManager::ConfigManager() {
    using host::PlistValue;
    // The defaults must be in place before loadLocalConfig, since they stay when the file is
    // absent or unreadable. The stamp of 0.0 makes the first updateConfig find the period long
    // over.
    mConfig = {{"DataReportEnable", PlistValue::Boolean(true)},
               {"SafariEnable", PlistValue::Boolean(true)},
               {"WebViewEnable", PlistValue::Boolean(true)},
               {"ConfigTimeStamp", PlistValue::Real(0.0)},
               {"ConfigTimeFrequency", PlistValue::Real(kDefaultFrequencyHours)},
               {"CommonSSo", PlistValue::Integer(1)},
               {"CommonSSoVistraVersion", PlistValue::String("3.5.0")},
               {"CommonSSOVistraSchema", PlistValue::String("newvistrasdk")}};
    mPath = host::HomeDirectory() + "/Documents/" + kFileName;
    mIosver = VundApiTool::SDKInfo()["status_os"];
    loadLocalConfig();
}

double ConfigManager::now() const {
    return gConfigManagerClock ? gConfigManagerClock() : static_cast<double>(std::time(nullptr));
}

void ConfigManager::loadLocalConfig() {
    const int fd = host::OpenRegularFile(mPath, O_RDONLY, false);
    // No file to open is no error: the settings stay as they are and nothing is logged.
    if (fd < 0) {
        return;
    }
    std::string bytes;
    const bool read = host::ReadBoundedFile(fd, kMaxConfigFileBytes, bytes);
    ::close(fd);
    const auto plist = read ? host::ParsePlist(bytes) : std::nullopt;
    if (plist && plist->AsDict() != nullptr) {
        // Nothing is merged, so a key the file lacks loses its default as well. That is why the
        // readers below handle a missing key.
        mConfig = *plist->AsDict();
    } else {
        ZIMO_API_LOG("the SDK settings file is unreadable; the defaults stay");
    }
}

void ConfigManager::saveLocalConfig() {
    // The stamp goes into the live settings first, so memory and file carry the same refresh time.
    mConfig["ConfigTimeStamp"] = host::PlistValue::Real(now());
    host::CreateDirectories(host::HomeDirectory() + "/Documents");
    host::WritePrivateFile(mPath, host::WritePlist(host::PlistValue::MakeDict(mConfig)), "vundcfg");
}

double ConfigManager::frequencyHours() const {
    const auto found = mConfig.find("ConfigTimeFrequency");
    if (found == mConfig.end()) {
        return kDefaultFrequencyHours;
    }
    // The period may be stored as a real or as an integer. An integer 12 gives 12.0, a real 0.25
    // is raised to 1.0, and another kind of value gives the default of 24.0.
    const auto hours = found->second.AsReal() ? found->second.AsReal()
                       : found->second.AsInteger()
                           ? std::optional<double>(static_cast<double>(*found->second.AsInteger()))
                           : std::nullopt;
    return hours ? std::max(*hours, kMinFrequencyHours) : kDefaultFrequencyHours;
}

void ConfigManager::updateConfig() {
    const auto found = mConfig.find("ConfigTimeStamp");
    const auto stamp = found == mConfig.end() ? std::nullopt : found->second.AsReal();
    // The comparison is strict: with a 24 hour period, 86400 seconds after the stamp is not yet
    // due and 86401 is. A stamp that cannot be read as a real counts as 0, which makes the refresh
    // due.
    if (now() - stamp.value_or(0.0) > frequencyHours() * 3600.0) {
        requestConfig();
    }
}

bool ConfigManager::requestConfig() {
    const auto base = host::BundleInfoString("ZimoConnectURL");
    if (!base || base->empty()) {
        return false;
    }
    // One call object serves each query, so a new query cancels the one before it.
    if (!mApiRequest) {
        mApiRequest = std::make_unique<APIBase>(this, "GET");
    }
    const std::string url = *base + (base->back() == '/' ? "" : "/") + kPolicyPath;
    // The two empty strings are the credentials, which APIBase::send leaves out. Values given here
    // also win over SDKInfo entries with the same key, because send fills in only the keys that
    // are absent.
    mApiRequest->openUrl(url, "", "", mAppid,
                         {{"client_id", mAppid},
                          {"sdkv", "1.3"},
                          {"sdkp", "i"},
                          {"status_os", mIosver},
                          {"status_version", "6.0"}});
    return true;
}

void ConfigManager::requestConfigResponse(const APIResponse& response) {
    if (response.retCode != 0 || !response.jsonResponse.isObject()) {
        return;
    }
    const Json::Value& answer = response.jsonResponse;
    const auto ret = ConfigNumber(answer, "ret");
    // An answer without a numeric "ret" is accepted; one with a value other than 0 changes
    // nothing.
    if (ret && *ret != 0) {
        return;
    }
    using host::PlistValue;
    bool copied = false;
    if (const auto enable = ConfigNumber(answer, "Common_ta_enable")) {
        mConfig["DataReportEnable"] = PlistValue::Boolean(*enable != 0);
        copied = true;
    }
    if (const auto hours = ConfigNumber(answer, "Common_frequency")) {
        // The minimum is applied before storing as well, so an answer of 0.2 is written to the
        // file as 1.0.
        mConfig["ConfigTimeFrequency"] = PlistValue::Real(std::max(*hours, kMinFrequencyHours));
        copied = true;
    }
    if (const auto sso = ConfigNumber(answer, "Common_SSO")) {
        // An integer is checked as one: through a double, INT64_MAX reads as 2^63 and is refused.
        // A number below the range is read as a real, which rounds to its bottom (-2^63) when it
        // lies within a few hundred of it: a real there is refused too.
        const Json::Value& value = answer["Common_SSO"];
        const bool roundedIntoRange =
            value.type() == Json::realValue && *sso <= static_cast<double>(std::numeric_limits<int64_t>::min());
        // The check for a rounded value concerns reals only, so -2^63 sent as an integer is still
        // accepted.
        if (const auto whole = roundedIntoRange ? std::nullopt : host::CheckedJsonInteger<int64_t>(value)) {
            mConfig["CommonSSo"] = PlistValue::Integer(*whole);
            copied = true;
        } else {
            ZIMO_API_LOG("the policy answer's Common_SSO %g is no 64-bit integer; the setting stays", *sso);
        }
    }
    if (const auto version = ConfigText(answer, "Common_SSO_VistraVersion")) {
        mConfig["CommonSSoVistraVersion"] = PlistValue::String(*version);
        copied = true;
    }
    if (const auto schema = ConfigText(answer, "Common_SSO_VistraSchema")) {
        mConfig["CommonSSOVistraSchema"] = PlistValue::String(*schema);
        copied = true;
    }
    // Saving also renews the stamp. An answer with no usable setting therefore leaves the old
    // stamp, and the next updateConfig may ask again.
    if (copied) {
        saveLocalConfig();
    }
    // Runs for each accepted answer, even when nothing was copied, so the reporter follows the
    // current setting.
    VundDataReport::kelvraSetEnable(isDataReportEnable());
}

bool ConfigManager::isDataReportEnable() const {
    const auto found = mConfig.find("DataReportEnable");
    // A missing key means off, although the built-in default is on: a loaded file without the key
    // turns reporting off.
    if (found == mConfig.end()) {
        return false;
    }
    if (const auto flag = found->second.AsBoolean()) {
        return *flag;
    }
    // The switch may also be stored as an integer, where a value other than 0 means on.
    const auto number = found->second.AsInteger();
    return number && *number != 0;
}
