/*
 * Looks up values of the host bundle's info by key, and settles the upload address and the
 * Documents path. Most getters pass the host's answer straight on; the upload address alone has
 * process-wide state, an override guarded by a mutex that is asked before the bundle.
 */
#include "AnaBundleUtil.h"

#include <mutex>

#include "HostBundleInfo.h"
#include "HostPaths.h"

namespace {

std::mutex gUploadUrlMutex;
std::optional<std::string> gUploadUrlOverride;

bool StartsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

std::optional<std::string> AnaBundleUtil::getBundleId() {
    return host::BundleInfoString("CFBundleIdentifier");
}

std::optional<std::string> AnaBundleUtil::getBundleName() {
    return host::BundleInfoString("CFBundleName");
}

std::optional<std::string> AnaBundleUtil::getBundleVersion() {
    return host::BundleInfoString("CFBundleVersion");
}

std::optional<std::string> AnaBundleUtil::getBundleExe() {
    return host::BundleInfoString("CFBundleExecutable");
}

std::optional<std::string> AnaBundleUtil::getQELCIBuildUUID() {
    return host::BundleInfoString("com.corvane.qel.uuid");
}

std::optional<std::string> AnaBundleUtil::getVESKAppKey() {
    return host::BundleInfoString("APPKEY_SKERRIT");
}

std::optional<std::string> AnaBundleUtil::getChannelId() {
    return host::BundleInfoString("CHANNEL_SKERRIT");
}

std::optional<std::string> AnaBundleUtil::getUserDefineId() {
    return host::BundleInfoString("USERDEFINEDID_SKERRIT");
}

std::optional<std::string> AnaBundleUtil::getAnalyticsUploadURL() {
    {
        std::lock_guard<std::mutex> lock(gUploadUrlMutex);
        // An override wins even when its text is empty; only the bundle's empty value is turned
        // into nullopt below. The lock ends with this block and is not held while the bundle is
        // read.
        if (gUploadUrlOverride) {
            return gUploadUrlOverride;
        }
    }
    std::optional<std::string> url = host::BundleInfoString("AnalyticsUploadURL");
    return url && !url->empty() ? url : std::nullopt;
}

void AnaBundleUtil::setAnalyticsUploadURL(std::optional<std::string> url) {
    std::lock_guard<std::mutex> lock(gUploadUrlMutex);
    gUploadUrlOverride = std::move(url);
}

std::string AnaBundleUtil::getBundleUserDoucmentPath() {
    // The folder is asked for on every call, so callers can hand the path to code that needs it to
    // exist.
    const std::string path = host::HomeDirectory() + "/Documents";
    host::CreateDirectories(path);
    return path;
}

bool AnaBundleUtil::isDocPathInSys(const std::optional<std::string>& path) {
    if (!path) {
        return false;
    }
    if (StartsWith(*path, "/private/var/mobile")) {
        return true;
    }
    // "/var/mobile/Applications/x" gives false, while "/home/u/Documents" and even an empty path
    // give true.
    return !StartsWith(*path, "/var/mobile/Applications");
}
