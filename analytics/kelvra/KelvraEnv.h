#pragma once

#include <optional>
#include <string>

/// The device environment, collected once per launch from the host: system, time zone, window
/// size, device id, language and application version. This system reads no advertising or
/// vendor identifier and knows no carrier, so ifa, ifv and mccmnc stay unset.
class KelvraEnv {
public:
    static constexpr const char* kSdkVersion = "1.1.0";
    /// The named pasteboard that holds the device id shared between applications.
    static constexpr const char* kDeviceIdPasteboard = "kelvra.deviceid";
    /// The type of the pasteboard item that holds it.
    static constexpr const char* kDeviceIdType = "deviceid";

    /// The environment of this launch, read from the host layer now.
    static KelvraEnv collect();

    /// The window size in pixels that collect puts into resolution; (0, 0) until the shell sets
    /// it (no window yet, or a headless run without one).
    static void setScreenSize(double width, double height);
    /// The language tag of a locale name as LANG holds it: "en_US.UTF-8" gives "en-US"; an
    /// empty, "C" or "POSIX" locale gives "en".
    static std::string languageFromLocale(const std::string& locale);
    /// The device id shared through kDeviceIdPasteboard, made and shared when missing or not a
    /// UUID; when it cannot be shared it lasts for this process.
    static std::string sharedDeviceId();

    const std::optional<std::string>& mccmnc() const { return mMccmnc; }
    void setMccmnc(std::optional<std::string> value) { mMccmnc = std::move(value); }
    const std::string& resolution() const { return mResolution; }
    void setResolution(std::string value) { mResolution = std::move(value); }
    const std::optional<std::string>& ifv() const { return mIfv; }
    void setIfv(std::optional<std::string> value) { mIfv = std::move(value); }
    const std::string& deviceid() const { return mDeviceid; }
    void setDeviceid(std::string value) { mDeviceid = std::move(value); }
    const std::string& app_version() const { return mAppVersion; }
    void setApp_version(std::string value) { mAppVersion = std::move(value); }
    const std::string& timezone() const { return mTimezone; }
    void setTimezone(std::string value) { mTimezone = std::move(value); }
    const std::string& devicename() const { return mDevicename; }
    void setDevicename(std::string value) { mDevicename = std::move(value); }
    const std::string& platform() const { return mPlatform; }
    void setPlatform(std::string value) { mPlatform = std::move(value); }
    const std::string& sdk_version() const { return mSdkVersion; }
    void setSdk_version(std::string value) { mSdkVersion = std::move(value); }
    const std::string& language() const { return mLanguage; }
    void setLanguage(std::string value) { mLanguage = std::move(value); }
    const std::optional<std::string>& ifa() const { return mIfa; }
    void setIfa(std::optional<std::string> value) { mIfa = std::move(value); }
    const std::string& modulename() const { return mModulename; }
    void setModulename(std::string value) { mModulename = std::move(value); }
    const std::string& os_version() const { return mOsVersion; }
    void setOs_version(std::string value) { mOsVersion = std::move(value); }

private:
    std::optional<std::string> mMccmnc;
    std::string mResolution = "0x0";
    std::optional<std::string> mIfv;
    std::string mDeviceid;
    std::string mAppVersion = "unknown";
    std::string mTimezone;
    std::string mDevicename;
    std::string mPlatform;
    std::string mSdkVersion = kSdkVersion;
    std::string mLanguage;
    std::optional<std::string> mIfa;
    std::string mModulename;
    std::string mOsVersion;
};
