#include "AnaCipherKeys.h"

#include <mutex>
#include <optional>

#include "HostBundleInfo.h"
#include "r3aLog.h"

namespace {

// The built-in keys, chosen once; a deployment that runs its own server names its keys in the
// bundle info instead.
constexpr const char* kDefaultUploadKey = "Hq7vRk2m";
constexpr const char* kDefaultStoreKey = "Zt4pWc9s";

std::mutex gKeysMutex;
std::string gUploadKey = kDefaultUploadKey;
std::string gStoreKey = kDefaultStoreKey;
// The bundle is read once, at the first use of a key; a bundle that cannot be read yet (no
// content folder) is tried again at the next use.
bool gKeysRead = false;

std::string KeyFrom(const std::map<std::string, std::string>& info, const char* name, const char* fallback) {
    auto it = info.find(name);
    if (it == info.end()) {
        return fallback;
    }
    if (!AnaCipherKeys::IsValidKey(it->second)) {
        r3aLog("ERROR: bundle info %s is not 8 ASCII characters, the built-in key stays", name);
        return fallback;
    }
    return it->second;
}

// Both keys from the info dictionary; the caller holds gKeysMutex.
void TakeKeysLocked(const std::map<std::string, std::string>& bundleInfo) {
    gUploadKey = KeyFrom(bundleInfo, AnaCipherKeys::kUploadKeyName, kDefaultUploadKey);
    gStoreKey = KeyFrom(bundleInfo, AnaCipherKeys::kStoreKeyName, kDefaultStoreKey);
    gKeysRead = true;
}

// The caller holds gKeysMutex.
void ReadBundleInfoLocked() {
    if (host::BundleInfo() == nullptr) {
        return;
    }
    std::map<std::string, std::string> info;
    for (const char* name : {AnaCipherKeys::kUploadKeyName, AnaCipherKeys::kStoreKeyName}) {
        if (std::optional<std::string> value = host::BundleInfoString(name)) {
            info[name] = *value;
        }
    }
    TakeKeysLocked(info);
}

} // namespace

void AnaCipherKeys::Configure(const std::map<std::string, std::string>& bundleInfo) {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    TakeKeysLocked(bundleInfo);
}

void AnaCipherKeys::ReadBundleInfo() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    ReadBundleInfoLocked();
}

void AnaCipherKeys::Reset() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    gUploadKey = kDefaultUploadKey;
    gStoreKey = kDefaultStoreKey;
    gKeysRead = false;
}

std::string AnaCipherKeys::UploadKey() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    if (!gKeysRead) {
        ReadBundleInfoLocked();
    }
    return gUploadKey;
}

std::string AnaCipherKeys::StoreKey() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    if (!gKeysRead) {
        ReadBundleInfoLocked();
    }
    return gStoreKey;
}

bool AnaCipherKeys::IsValidKey(const std::string& key) {
    if (key.size() != kKeyLength) {
        return false;
    }
    for (char c : key) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}
