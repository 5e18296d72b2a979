#include "AnaCipherKeys.h"

#include <mutex>

#include "r3aLog.h"

namespace {

// The built-in keys, chosen once; a deployment that runs its own server names its keys in the
// bundle info instead.
constexpr const char* kDefaultUploadKey = "Hq7vRk2m";
constexpr const char* kDefaultStoreKey = "Zt4pWc9s";

std::mutex gKeysMutex;
std::string gUploadKey = kDefaultUploadKey;
std::string gStoreKey = kDefaultStoreKey;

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

} // namespace

void AnaCipherKeys::Configure(const std::map<std::string, std::string>& bundleInfo) {
    std::string upload = KeyFrom(bundleInfo, kUploadKeyName, kDefaultUploadKey);
    std::string store = KeyFrom(bundleInfo, kStoreKeyName, kDefaultStoreKey);
    std::lock_guard<std::mutex> lock(gKeysMutex);
    gUploadKey = std::move(upload);
    gStoreKey = std::move(store);
}

void AnaCipherKeys::Reset() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    gUploadKey = kDefaultUploadKey;
    gStoreKey = kDefaultStoreKey;
}

std::string AnaCipherKeys::UploadKey() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
    return gUploadKey;
}

std::string AnaCipherKeys::StoreKey() {
    std::lock_guard<std::mutex> lock(gKeysMutex);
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
