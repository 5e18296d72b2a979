#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

/// What the analytics client tells about the application and the device in its requests, events
/// and crash reports. One process-wide model fills in three stages: construction (bundle, system
/// and version facts), the launch completion that construction starts (launch counters, carrier
/// codes, device name), and the collected facts gathered on the first initCollectData. Every fact
/// has a getter and a setter of its own name; an absent text is nullopt. Facts are read and
/// written under the model's re-entrant lock, so any thread may read them.
class AnaModel {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* kSdkId = "corvane.mzimo.analytics";
    static constexpr const char* kSdkVersion = "1.6.1";
    static constexpr int32_t kPlatformId = 2;
    /// The system version the client's system-dependent choices are made for: no hardware
    /// address is collected from 7 on.
    static constexpr float kOsVerFloat = 7.0f;

    // User-default keys of the launch facts.
    static constexpr const char* kOpenUdidKey = "ana_open_udid";
    static constexpr const char* kNotFirstUsageKey = "vesk_not_first_usage";
    static constexpr const char* kVersionHashKey = "ana_ver_hash";
    static constexpr const char* kStartCountKey = "ana_start_count";
    static constexpr const char* kVersionStartKey = "ana_ver_start";
    /// The device id's file below the home (owner-only).
    static constexpr const char* kDeviceIdFile = "Library/DeviceIdentifier";

    /// The process's model. Made on first use; its launch completion then runs on the operation
    /// center's general queue.
    static AnaModel& getDefualtAnaModel();

    /// Construction as at a launch: bundle, system and version facts, and the version-changed
    /// flag from the fingerprint stored by an earlier run. The launch completion is left to
    /// completeLaunch.
    AnaModel();
    AnaModel(const AnaModel&) = delete;
    AnaModel& operator=(const AnaModel&) = delete;

    /// Counts this launch in user defaults (all launches, launches of this version), stores a
    /// changed fingerprint and reads the carrier codes and the device name. Once per model.
    void completeLaunch();
    /// Gathers the collected facts once; later calls do nothing.
    void initCollectData();
    /// The device id, made on first call: the UUID kept in kDeviceIdFile, made when missing.
    std::string getOpenUdid();
    Text getAPN();
    /// The bundle's executable name, cut to 16 characters, read on first call.
    Text getExecutAble();
    /// The device memo line of exception uploads.
    std::string createMemoData();
    /// qua's leading decimal digits as a number (0 when none), also stored in uin.
    int32_t getIntUin();

    bool isFirstUsage();
    void saveAfterFirstUsage();
    bool isVersionChanged() const;
    /// Whether another version of the application ran in this home before (not a first start).
    bool isUpgrade() const;
    int32_t getVersionHash();
    void saveVersionHash(int32_t hash);
    int32_t getStartCount();
    void saveStartCount(int32_t count);
    int32_t getVersionStartCount();
    void saveVersionStartCount(int32_t count);
    static std::string createOpenUdid();
    Text getAnaOpenUdid();
    void saveOpenUdid(const std::string& udid);

    /// The string hash of the version fingerprint: 32-bit FNV-1a of the text's bytes, the same in
    /// every build.
    static uint32_t stringHash(const std::string& text);
    /// The fingerprint of a version and build: the sum, wrapping at 32 bits, of the hashes of
    /// each that is set and of the client's version.
    static int32_t versionFingerprint(const Text& appVersion, const Text& appVerbuild);

#define ANA_MODEL_FACT(Type, name, Setter, member)                                                           \
    Type name() const {                                                                                      \
        std::lock_guard<std::recursive_mutex> lock(mLock);                                                   \
        return member;                                                                                       \
    }                                                                                                        \
    void Setter(Type value) {                                                                                \
        std::lock_guard<std::recursive_mutex> lock(mLock);                                                   \
        member = std::move(value);                                                                           \
    }

    ANA_MODEL_FACT(Text, appId, setAppId, mAppId)
    ANA_MODEL_FACT(Text, appVersion, setAppVersion, mAppVersion)
    ANA_MODEL_FACT(Text, sdkId, setSdkId, mSdkId)
    ANA_MODEL_FACT(Text, sdkVersion, setSdkVersion, mSdkVersion)
    ANA_MODEL_FACT(Text, appVerbuild, setAppVerbuild, mAppVerbuild)
    ANA_MODEL_FACT(Text, reserved, setReserved, mReserved)
    ANA_MODEL_FACT(Text, bundleId, setBundleId, mBundleId)
    ANA_MODEL_FACT(int32_t, platformId, setPlatformId, mPlatformId)
    ANA_MODEL_FACT(Text, hardwareOs, setHardwareOs, mHardwareOs)
    ANA_MODEL_FACT(Text, qua, setQua, mQua)
    ANA_MODEL_FACT(Text, guid, setGuid, mGuid)
    ANA_MODEL_FACT(Text, gatewayIP, setGatewayIP, mGatewayIP)
    ANA_MODEL_FACT(int64_t, serverTimeDelta, setServerTimeDelta, mServerTimeDelta)
    ANA_MODEL_FACT(bool, gotServerTime, setGotServerTime, mGotServerTime)
    ANA_MODEL_FACT(Text, osVer, setOsVer, mOsVer)
    ANA_MODEL_FACT(float, osVerFloat, setOsVerFloat, mOsVerFloat)
    ANA_MODEL_FACT(Text, apn, setApn, mApn)
    ANA_MODEL_FACT(Text, contact, setContact, mContact)
    ANA_MODEL_FACT(Text, executeable, setExecuteable, mExecuteable)
    ANA_MODEL_FACT(uint32_t, uin, setUin, mUin)
    ANA_MODEL_FACT(int32_t, versionuuid, setVersionuuid, mVersionuuid)
    ANA_MODEL_FACT(int32_t, versionhash, setVersionhash, mVersionhash)
    ANA_MODEL_FACT(bool, collectDataInited, setCollectDataInited, mCollectDataInited)
    ANA_MODEL_FACT(Text, imsi, setImsi, mImsi)
    ANA_MODEL_FACT(Text, nuvid, setNuvid, mNuvid)
    ANA_MODEL_FACT(Text, userDefinedId, setUserDefinedId, mUserDefinedId)
    ANA_MODEL_FACT(Text, hardwareModel, setHardwareModel, mHardwareModel)
    ANA_MODEL_FACT(Text, country, setCountry, mCountry)
    ANA_MODEL_FACT(Text, language, setLanguage, mLanguage)
    ANA_MODEL_FACT(int64_t, romSize, setRomSize, mRomSize)
    ANA_MODEL_FACT(int64_t, ramSize, setRamSize, mRamSize)
    ANA_MODEL_FACT(Text, cpuType, setCpuType, mCpuType)
    ANA_MODEL_FACT(Text, resolution, setResolution, mResolution)
    ANA_MODEL_FACT(Text, wifiMac, setWifiMac, mWifiMac)
    ANA_MODEL_FACT(Text, macadd, setMacadd, mMacadd)
    ANA_MODEL_FACT(Text, channel_id, setChannel_id, mChannelId)
    ANA_MODEL_FACT(Text, gameAppid, setGameAppid, mGameAppid)
    ANA_MODEL_FACT(bool, isnew, setIsnew, mIsnew)
    ANA_MODEL_FACT(bool, isNewWithVer, setIsNewWithVer, mIsNewWithVer)
    ANA_MODEL_FACT(Text, openudid, setOpenudid, mOpenudid)
    ANA_MODEL_FACT(int64_t, appUseTime, setAppUseTime, mAppUseTime)
    ANA_MODEL_FACT(int64_t, appAvaTime, setAppAvaTime, mAppAvaTime)
    ANA_MODEL_FACT(int64_t, lastRecordTime, setLastRecordTime, mLastRecordTime)
    ANA_MODEL_FACT(int32_t, appStartCount, setAppStartCount, mAppStartCount)
    ANA_MODEL_FACT(int32_t, appStartCountCurrVersion, setAppStartCountCurrVersion, mAppStartCountCurrVersion)
    ANA_MODEL_FACT(Text, advUid, setAdvUid, mAdvUid)
    ANA_MODEL_FACT(Text, deviceName, setDeviceName, mDeviceName)

#undef ANA_MODEL_FACT

private:
    mutable std::recursive_mutex mLock;
    bool mVersionChanged = false;
    bool mLaunchCompleted = false;

    Text mAppId;
    Text mAppVersion;
    Text mSdkId;
    Text mSdkVersion;
    Text mAppVerbuild;
    Text mReserved;
    Text mBundleId;
    int32_t mPlatformId = 0;
    Text mHardwareOs;
    Text mQua;
    Text mGuid;
    Text mGatewayIP;
    int64_t mServerTimeDelta = 0;
    bool mGotServerTime = false;
    Text mOsVer;
    float mOsVerFloat = 0.0f;
    Text mApn;
    Text mContact;
    Text mExecuteable;
    uint32_t mUin = 0;
    int32_t mVersionuuid = 0;
    int32_t mVersionhash = 0;
    bool mCollectDataInited = false;
    Text mImsi;
    Text mNuvid;
    Text mUserDefinedId;
    Text mHardwareModel;
    Text mCountry;
    Text mLanguage;
    int64_t mRomSize = 0;
    int64_t mRamSize = 0;
    Text mCpuType;
    Text mResolution;
    Text mWifiMac;
    Text mMacadd;
    Text mChannelId;
    Text mGameAppid;
    bool mIsnew = false;
    bool mIsNewWithVer = false;
    Text mOpenudid;
    int64_t mAppUseTime = 0;
    int64_t mAppAvaTime = 0;
    int64_t mLastRecordTime = 0;
    int32_t mAppStartCount = 0;
    int32_t mAppStartCountCurrVersion = 0;
    Text mAdvUid;
    Text mDeviceName;
};
