/*
 * Collects what the client reports about the app, the device and the installation, and keeps the
 * few facts that outlive a launch. Construction reads the bundle, the system and the stored
 * version hash; completeLaunch, queued by getDefualtAnaModel, then saves the new hash and advances
 * the start counters. initCollectData adds further device facts, at the latest when createMemoData
 * joins everything into one string. One recursive lock guards the members after construction, so
 * the locking methods may call each other. The hash, the counters and the first-use flag live in
 * user defaults, while the device id prefers a file in the home.
 */
#include "AnaModel.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "AnaBundleUtil.h"
#include "AnaDeviceUtil.h"
#include "AnaNetworkUtil.h"
#include "AnaStoredNumber.h"
#include "AnalyticsOperationCenter.h"
#include "HostDevice.h"
#include "HostNumbers.h"
#include "HostPaths.h"
#include "HostUUID.h"
#include "HostUserDefaults.h"
#include "r3aLog.h"

namespace {

// The executable name the client reports is cut to the length the phone's process table keeps.
constexpr size_t kMaxExecutableChars = 16;

std::string OrEmpty(const AnaModel::Text& text) {
    return text ? *text : std::string();
}

// The numeric launch facts are stored as doubles and read back truncated to 32 bits. The file is
// outside input: a value out of range or not a number saturates, or reads as 0.
int32_t StoredInt32(const std::string& key) {
    // A missing value reads as 0, which the launch code takes as "nothing stored yet";
    // completeLaunch and isUpgrade both depend on that.
    const std::optional<double> stored = AnaStoredNumber(key);
    if (!stored) {
        return 0;
    }
    return host::SaturatedInteger<int32_t>(*stored);
}

// A value of 0 is never written: saving 0 leaves the stored one.
void SaveInt32(const std::string& key, int32_t value) {
    if (value == 0) {
        return;
    }
    // A double holds each 32-bit integer exactly, so StoredInt32 gives back the very number saved
    // here.
    host::SetUserDefault(key, host::PlistValue::Real(static_cast<double>(value)));
    host::SynchronizeUserDefaults();
}

// The language and region of the user's locale ("ll_CC.charset@modifier"), from the variables
// that choose the language of messages; the C locale names neither.
void LocaleParts(AnaModel::Text& language, AnaModel::Text& country) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    // The first variable that is set and not empty decides alone: LC_ALL=C ends the search even
    // when LANG names a language.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    // For "de_AT.UTF-8@euro" this leaves "de_AT", split below into language "de" and country "AT".
    // A plain "de" sets the language only, and the country keeps what it had.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return;
    }
    const size_t underscore = locale.find('_');
    const std::string lang = locale.substr(0, underscore);
    if (!lang.empty()) {
        language = lang;
    }
    if (underscore != std::string::npos && underscore + 1 < locale.size()) {
        country = locale.substr(underscore + 1);
    }
}

// The device id kept in the home; nullopt when it is missing, unreadable or not a UUID.
std::optional<std::string> ReadDeviceIdFile() {
    const int fd = host::OpenRegularFileBelow(host::HomeDirectory(), AnaModel::kDeviceIdFile, O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    // The limit of 64 bytes leaves ample room for the 36 characters of a UUID and its line end.
    const bool complete = host::ReadBoundedFile(fd, 64, text);
    close(fd);
    // WriteDeviceIdFile ends the text with a newline, which has to go before the UUID check.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (!complete || !host::IsUUIDText(text)) {
        return std::nullopt;
    }
    return text;
}

bool WriteDeviceIdFile(const std::string& udid) {
    const std::string path = host::HomeDirectory() + "/" + AnaModel::kDeviceIdFile;
    std::string why;
    // The parent directory comes first, since the file cannot be created without it. The reason is
    // filled by the write alone, so a failed directory step logs empty parentheses.
    if (!host::CreateDirectories(path.substr(0, path.rfind('/'))) ||
        !host::WritePrivateFile(path, udid + "\n", "deviceid", &why)) {
        r3aLog("ERROR: cannot keep the device id in %s (%s)", AnaModel::kDeviceIdFile, why.c_str());
        return false;
    }
    return true;
}

} // namespace

AnaModel& AnaModel::getDefualtAnaModel() {
    // Made under the static's own lock; never destroyed, as other threads read it until the end.
    static AnaModel* model = [] {
        AnaModel* made = new AnaModel();
        // The operation captures the pointer, so it need not go back through this static while it
        // is still being initialized.
        AnalyticsOperationCenter::sharedInstance().addOperation([made] { made->completeLaunch(); });
        return made;
    }();
    return *model;
}

AnaModel::AnaModel() {
    mPlatformId = kPlatformId;
    mSdkId = kSdkId;
    mSdkVersion = kSdkVersion;

    // The bundle id serves as the app id for now; an app key found further down replaces mAppId
    // but leaves mBundleId alone.
    if (Text bundleId = AnaBundleUtil::getBundleId()) {
        mAppId = bundleId;
        mBundleId = bundleId;
    }
    mAppVersion = AnaBundleUtil::getBundleVersion();
    const Text build = AnaBundleUtil::getQELCIBuildUUID();
    if (build && !build->empty()) {
        mAppVerbuild = build;
    }
    if (Text appKey = AnaBundleUtil::getVESKAppKey()) {
        mAppId = appKey;
    }

    mOsVerFloat = kOsVerFloat;
    const Text machine = AnaDeviceUtil::model();
    const Text osName = AnaDeviceUtil::getOSName();
    mOsVer = AnaDeviceUtil::getOSVersion();
    // All three parts are needed: machine "M1", system "OS" and version "12" give "M1;OS12", and a
    // single missing part makes the whole text "unknown".
    if (machine && osName && mOsVer) {
        mHardwareOs = *machine + ";" + *osName + *mOsVer;
    } else {
        mHardwareOs = std::string("unknown");
    }
    mHardwareModel = machine;

    mGatewayIP = std::string("unknown");
    mQua = std::string("10000");

    // The fingerprint needs mAppVersion and mAppVerbuild, so it must come after both are set. The
    // stored hash is read here, before completeLaunch overwrites it.
    mVersionuuid = versionFingerprint(mAppVersion, mAppVerbuild);
    mVersionhash = getVersionHash();
    mVersionChanged = mVersionuuid != mVersionhash;
}

// Runs its body once per model, however often it is called. With stored counts of 5 starts and 2
// for this version, an unchanged version gives 6 and 3, an upgrade gives 6 and 1, and a launch
// with no stored hash gives 1 and 1.
void AnaModel::completeLaunch() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mLaunchCompleted) {
        return;
    }
    mLaunchCompleted = true;
    // mVersionhash keeps the value read at construction, so saving the new hash disturbs neither
    // the tests below nor isUpgrade.
    if (mVersionChanged) {
        saveVersionHash(mVersionuuid);
    }
    if (mVersionhash != 0) {
        mAppStartCount = getStartCount();
    }
    mAppStartCount += 1;
    saveStartCount(mAppStartCount);
    mAppStartCountCurrVersion = (mVersionChanged || mVersionhash == 0) ? 0 : getVersionStartCount();
    mAppStartCountCurrVersion += 1;
    saveVersionStartCount(mAppStartCountCurrVersion);
    mImsi = AnaNetworkUtil::getIMSI();
    mDeviceName = AnaDeviceUtil::getDeviceName();
}

// Does its work once; later calls return at the flag, which is set at the very end.
void AnaModel::initCollectData() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mCollectDataInited) {
        return;
    }
    // The flag must be read before it is saved: saveAfterFirstUsage makes every later isFirstUsage
    // answer false, so mIsnew is the only record that this was the first use.
    mIsnew = isFirstUsage();
    if (mIsnew) {
        saveAfterFirstUsage();
    }
    mIsNewWithVer = mVersionChanged;
    if (Text channel = AnaBundleUtil::getChannelId()) {
        mChannelId = channel;
    }
    // No advertising identifier exists here: advUid stays unset.
    LocaleParts(mLanguage, mCountry);
    // Shifting by 20 turns bytes into whole MiB: 8 GiB, or 8589934592 bytes, becomes 8192.
    mRamSize = static_cast<int64_t>(static_cast<int32_t>(host::GetDeviceFacts().memoryBytes >> 20));
    const float gib = AnaDeviceUtil::getTotalSpace() * (1.0f / 1024.0f) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
    // The cast drops the fraction, so 118.9 is reported as 118.
    mRomSize = static_cast<int64_t>(static_cast<int32_t>(gib));
    if (Text cpuType = AnaDeviceUtil::getCpuTypeStr()) {
        mCpuType = cpuType;
    }
    // The shell tells the device utilities of its window before analytics starts; a host that set
    // the resolution itself keeps its value.
    if (!mResolution) {
        mResolution = AnaDeviceUtil::mainScreenResolution();
    }
    if (mOsVerFloat < 7.0f) {
        if (Text mac = AnaNetworkUtil::localWiFiMac()) {
            mMacadd = mac;
        }
    }
    if (mOsVerFloat >= 4.1f) {
        mWifiMac = std::to_string(static_cast<long long>(AnaNetworkUtil::getWifiMacAddress()));
    }
    mCollectDataInited = true;
}

// The sources are tried in a fixed order: the member, the file, a new id written to the file, the
// id in user defaults, and last the new id saved there. Whichever wins is cached, so the id stays
// the same for the life of the model even if the file changes.
std::string AnaModel::getOpenUdid() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mOpenudid) {
        return *mOpenudid;
    }
    // The vendor's device id of the phone becomes a UUID in a file of the home; only when that
    // cannot be kept does the id go to user defaults, as on systems without a vendor id.
    if (std::optional<std::string> kept = ReadDeviceIdFile()) {
        mOpenudid = kept;
    } else {
        const std::string made = createOpenUdid();
        if (WriteDeviceIdFile(made)) {
            // An id already in user defaults wins over the one just made, so an installation whose
            // home cannot be written keeps its identity between launches.
            mOpenudid = made;
        } else if (Text stored = getAnaOpenUdid()) {
            mOpenudid = stored;
        } else {
            saveOpenUdid(made);
            mOpenudid = made;
        }
    }
    return *mOpenudid;
}

AnaModel::Text AnaModel::getAPN() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Only a value that was found is cached; while there is none, each call asks again.
    if (!mApn) {
        mApn = AnaNetworkUtil::getAPN();
    }
    return mApn;
}

AnaModel::Text AnaModel::getExecutAble() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mExecuteable) {
        if (Text name = AnaBundleUtil::getBundleExe()) {
            mExecuteable = name->substr(0, kMaxExecutableChars);
        }
    }
    return mExecuteable;
}

// Builds a positional record: fields are told apart by their place between underscores, so an
// unset one becomes empty text and must not be left out. The runs of bare underscores hold the
// places of fields that are not filled. mImsi comes from completeLaunch, so a memo made before
// that has run may lack it.
std::string AnaModel::createMemoData() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mCollectDataInited) {
        initCollectData();
    }
    char osVersion[32];
    // "%f" prints six decimals, so a version of 7.5 appears as "7.500000".
    std::snprintf(osVersion, sizeof(osVersion), "%f", static_cast<double>(mOsVerFloat));
    return OrEmpty(mOsVer) + "_" + osVersion +                                             //
           "_" + OrEmpty(mChannelId) + "_" + "_" + OrEmpty(mGatewayIP) +                   //
           "_" + OrEmpty(mImsi) + "_" + getOpenUdid() + "_" + OrEmpty(mMacadd) +           //
           "_" + "_" + "_" + host::GetDeviceFacts().maker + "_" + OrEmpty(mHardwareModel) + //
           "_____" + std::to_string(mRamSize) + "_" + std::to_string(mRomSize) + "_" //
           + OrEmpty(mCpuType) + "_" + "_" + OrEmpty(mResolution) +                  //
           "_" + OrEmpty(getAPN()) + "_" + "_" + "_" + OrEmpty(mCountry) + "_" + OrEmpty(mLanguage);
}

// Takes the number from the start of mQua: the initial "10000" gives 10000, " -5x" gives -5 and
// "3000000000" gives 2147483647.
int32_t AnaModel::getIntUin() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    int32_t value = 0;
    if (mQua) {
        // Leading blanks and a sign, then digits, as a decimal reader takes them; a number past
        // 32 bits saturates.
        errno = 0;
        char* end = nullptr;
        const long long parsed = std::strtoll(mQua->c_str(), &end, 10);
        // When no digits were read, end stays at the start of the text and the result remains 0.
        if (end != mQua->c_str()) {
            value = host::SaturatedInteger<int32_t>(parsed);
        }
    }
    // The member keeps the same 32 bits unsigned, so -1 is held as 4294967295 while the caller
    // gets -1.
    mUin = static_cast<uint32_t>(value);
    return value;
}

// The stored flag has the opposite sense, true meaning "used before". A boolean or a number is
// accepted; a missing value or one of another kind counts as a first use.
bool AnaModel::isFirstUsage() {
    const std::optional<host::PlistValue> value = host::UserDefaultValue(kNotFirstUsageKey);
    if (!value) {
        return true;
    }
    if (const std::optional<bool> flag = value->AsBoolean()) {
        return !*flag;
    }
    if (const std::optional<int64_t> number = value->AsInteger()) {
        return *number == 0;
    }
    return true;
}

void AnaModel::saveAfterFirstUsage() {
    host::SetUserDefault(kNotFirstUsageKey, host::PlistValue::Boolean(true));
    host::SynchronizeUserDefaults();
}

// Answers from the comparison made at construction, so it stays true for the whole launch even
// after the new hash is saved. It is also true when no hash was stored; isUpgrade is the one that
// leaves that case out.
bool AnaModel::isVersionChanged() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mVersionChanged;
}

bool AnaModel::isUpgrade() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mVersionChanged && mVersionhash != 0;
}

int32_t AnaModel::getVersionHash() {
    return StoredInt32(kVersionHashKey);
}

void AnaModel::saveVersionHash(int32_t hash) {
    SaveInt32(kVersionHashKey, hash);
}

int32_t AnaModel::getStartCount() {
    return StoredInt32(kStartCountKey);
}

void AnaModel::saveStartCount(int32_t count) {
    SaveInt32(kStartCountKey, count);
}

int32_t AnaModel::getVersionStartCount() {
    return StoredInt32(kVersionStartKey);
}

void AnaModel::saveVersionStartCount(int32_t count) {
    SaveInt32(kVersionStartKey, count);
}

std::string AnaModel::createOpenUdid() {
    return host::NewUUID();
}

AnaModel::Text AnaModel::getAnaOpenUdid() {
    return host::UserDefaultString(kOpenUdidKey);
}

void AnaModel::saveOpenUdid(const std::string& udid) {
    host::SetUserDefaultString(kOpenUdidKey, udid);
    host::SynchronizeUserDefaults();
}

// This is 32-bit FNV-1a: xor the byte in, then multiply, with unsigned wrap-around. The result
// feeds a fingerprint compared across launches, so any change here makes existing installations
// look upgraded.
uint32_t AnaModel::stringHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    // Reading bytes as unsigned keeps those from 0x80 up from being sign-extended into the upper
    // bits of the hash.
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

// Adds the hashes of the client version and of whichever app texts are set, modulo 2^32. A new
// client version therefore counts as a version change even when the app itself stayed the same.
int32_t AnaModel::versionFingerprint(const Text& appVersion, const Text& appVerbuild) {
    uint32_t sum = stringHash(kSdkVersion);
    if (appVersion) {
        sum += stringHash(*appVersion);
    }
    if (appVerbuild) {
        sum += stringHash(*appVerbuild);
    }
    // The upper half of the range becomes negative: a sum of 4294967295 is returned, stored and
    // compared as -1.
    return static_cast<int32_t>(sum);
}
