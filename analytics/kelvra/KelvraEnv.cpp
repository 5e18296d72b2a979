#include "KelvraEnv.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostPasteboard.h"
#include "HostUUID.h"
#include "r3aLog.h"

namespace {

std::mutex gEnvLock;
double gScreenWidth = 0.0;
double gScreenHeight = 0.0;
std::string gDeviceId;

// The part of a zone file's path below a "zoneinfo/" folder ("Europe/Oslo"), or path itself.
std::string ZoneName(const std::string& path) {
    const std::string marker = "zoneinfo/";
    const size_t at = path.rfind(marker);
    return at == std::string::npos ? path : path.substr(at + marker.size());
}

// The system time zone's name: TZ, else the system's configured zone, else "UTC".
std::string TimeZoneName() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        const std::string value = tz[0] == ':' ? std::string(tz + 1) : std::string(tz);
        if (!value.empty()) {
            return ZoneName(value);
        }
    }
    std::ifstream file("/etc/timezone");
    std::string line;
    if (file && std::getline(file, line) && !line.empty()) {
        return line;
    }
    char target[PATH_MAX];
    const ssize_t length = readlink("/etc/localtime", target, sizeof(target) - 1);
    if (length > 0) {
        return ZoneName(std::string(target, static_cast<size_t>(length)));
    }
    return "UTC";
}

std::string AppVersion() {
    for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion"}) {
        if (std::optional<std::string> version = host::BundleInfoString(key)) {
            return *version;
        }
    }
    return "unknown";
}

} // namespace

void KelvraEnv::setScreenSize(double width, double height) {
    std::lock_guard<std::mutex> lock(gEnvLock);
    gScreenWidth = width;
    gScreenHeight = height;
}

std::string KelvraEnv::languageFromLocale(const std::string& locale) {
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") {
        return "en";
    }
    for (char& c : tag) {
        if (c == '_') {
            c = '-';
        }
    }
    return tag;
}

std::string KelvraEnv::sharedDeviceId() {
    std::lock_guard<std::mutex> lock(gEnvLock);
    if (!gDeviceId.empty()) {
        return gDeviceId;
    }
    std::optional<std::string> shared = host::PasteboardData(kDeviceIdPasteboard, kDeviceIdType);
    if (shared && host::IsUUIDText(*shared)) {
        gDeviceId = *shared;
    } else {
        gDeviceId = host::NewUUID();
        if (!host::SetPasteboardData(kDeviceIdPasteboard, kDeviceIdType, gDeviceId)) {
            r3aLog("[WARN]The device id is not shared; it lasts for this run");
        }
    }
    return gDeviceId;
}

KelvraEnv KelvraEnv::collect() {
    const host::DeviceFacts facts = host::GetDeviceFacts();
    KelvraEnv env;
    env.mPlatform = facts.systemName;
    env.mDevicename = facts.model;
    env.mModulename = facts.model;
    env.mOsVersion = facts.systemVersion;
    env.mTimezone = TimeZoneName();
    {
        std::lock_guard<std::mutex> lock(gEnvLock);
        char size[64];
        std::snprintf(size, sizeof(size), "%.fx%.f", gScreenWidth, gScreenHeight);
        env.mResolution = size;
    }
    env.mDeviceid = sharedDeviceId();
    const char* lang = std::getenv("LANG");
    env.mLanguage = languageFromLocale(lang != nullptr ? lang : "");
    env.mAppVersion = AppVersion();
    env.mSdkVersion = kSdkVersion;
    return env;
}
