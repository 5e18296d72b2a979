#include "NuboInterface.h"

#include "HostBundleInfo.h"
#include "HostOpenURL.h"
#include "HostUserDefaults.h"
#include "NuboInterfaceImpl.h"
#include "NuboPlatformDef.h"
#include "r3aLog.h"

namespace {

bool Contains(const std::string& text, const std::optional<std::string>& part) {
    return part && !part->empty() && text.find(*part) != std::string::npos;
}

// Records the kind of launch URL; written only when it changes.
void SetPlatformId(const char* id) {
    if (host::UserDefaultString("NUBO_PlatformId") != id) {
        host::SetUserDefaultString("NUBO_PlatformId", id);
        host::SynchronizeUserDefaults();
    }
}

} // namespace

bool NuboInterface::HandleOpenURL(const std::string& url) {
    NuboInterfaceImpl::createAllInstance();
    const std::optional<std::string> zimoId = host::BundleInfoString("ZimoAppID");
    const std::optional<std::string> ostrellId = host::BundleInfoString("OstrellAppID");
    // Answers carry tokens and codes in the query, so the log gets the address without it.
    r3aLog("urlPath: %s", host::RedactURLForLog(url).c_str());
    const bool hasZimoId = Contains(url, zimoId);
    const bool hasOstrellId = Contains(url, ostrellId);

    int32_t platform = ePlatform_Zimo;
    if (url.find("zimo_m") != std::string::npos) {
        SetPlatformId("zimo_m");
    } else if (url.find("ostrell") != std::string::npos) {
        SetPlatformId("ostrell");
        platform = ePlatform_Ostrell;
    } else {
        SetPlatformId("desktop_m");
        if (!hasZimoId && hasOstrellId) {
            platform = ePlatform_Ostrell;
        }
    }
    NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance(platform);
    return adapter != nullptr && adapter->doHandleOpenURL(url);
}
