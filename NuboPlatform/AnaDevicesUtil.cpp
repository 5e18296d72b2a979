#include "AnaDevicesUtil.h"

#include <sys/statvfs.h>

#include "AnaNetworkUtil.h"
#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostPaths.h"
#include "NPConfig.h"

namespace {

void PutIfNotEmpty(AnaDevicesUtil::Params& params, const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty()) {
        params[key] = *value;
    }
}

} // namespace

AnaDevicesUtil::Params AnaDevicesUtil::createAppLaunchEventParam(const std::string& openId) {
    // A6 (the Wi-Fi interface's address) and A20 (the access point) are left out: the host has
    // no interface of that name and reports no access point.
    const std::optional<std::string> channel = getChannelId();
    const host::DeviceFacts facts = host::GetDeviceFacts();
    Params params;
    PutIfNotEmpty(params, "A8", openId);
    params["A9"] = facts.maker;
    params["A10"] = facts.model;
    params["A14"] = std::to_string(getRomSize());
    params["A15"] = std::to_string(getRamSize());
    // A16, the processor's type and subtype numbers, has no counterpart among the host's facts.
    if (const std::optional<std::string> resolution = getRosultion()) {
        params["A17"] = *resolution;
    }
    PutIfNotEmpty(params, "A19", getAPN());
    PutIfNotEmpty(params, "A23", channel);
    PutIfNotEmpty(params, "A24", host::BundleInfoString("CFBundleVersion"));
    return params;
}

std::optional<std::string> AnaDevicesUtil::getChannelId() {
    return host::BundleInfoString("CHANNEL_SKERRIT");
}

std::string AnaDevicesUtil::getAPN() {
    return AnaNetworkUtil::getAPN();
}

int64_t AnaDevicesUtil::getRomSize() {
    struct statvfs fs {};
    if (statvfs((host::HomeDirectory() + "/Documents").c_str(), &fs) != 0) {
        return 0;
    }
    const uint64_t bytes = static_cast<uint64_t>(fs.f_blocks) * static_cast<uint64_t>(fs.f_frsize);
    return static_cast<int64_t>(bytes >> 30);
}

int64_t AnaDevicesUtil::getRamSize() {
    return static_cast<int64_t>(host::GetDeviceFacts().memoryBytes >> 20);
}

std::optional<std::string> AnaDevicesUtil::getRosultion() {
    const float width = NPConfig::mGUIDesktop.x;
    const float height = NPConfig::mGUIDesktop.y;
    // Also false for NaN; the bound keeps the conversion defined.
    constexpr float kLargest = 1.0e6f;
    if (!(width >= 1.0f && width < kLargest && height >= 1.0f && height < kLargest)) {
        return std::nullopt;
    }
    return std::to_string(static_cast<int32_t>(width)) + "*" + std::to_string(static_cast<int32_t>(height));
}
