#include "NuboInterface.h"

#include <cctype>

#include "HostBundleInfo.h"
#include "HostOpenURL.h"
#include "HostUserDefaults.h"
#include "NuboInterfaceImpl.h"
#include "NuboPlatformDef.h"
#include "r3aLog.h"

namespace {

// Whether url's scheme is exactly scheme, case aside.
bool IsScheme(const std::string& url, const std::optional<std::string>& scheme) {
    if (!scheme || scheme->empty() || url.size() <= scheme->size() || url[scheme->size()] != ':') {
        return false;
    }
    for (size_t i = 0; i < scheme->size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) !=
            std::tolower(static_cast<unsigned char>((*scheme)[i]))) {
            return false;
        }
    }
    return true;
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
    const std::optional<std::string> ostrellId = host::BundleInfoString("OstrellAppID");
    // Answers carry tokens and codes in the query, so the log gets the address without it.
    r3aLog("NuboInterface: handling %s", host::RedactURLForLog(url).c_str());
    if (url.find("zimo_m") != std::string::npos) {
        SetPlatformId("zimo_m");
    } else if (url.find("ostrell") != std::string::npos) {
        SetPlatformId("ostrell");
    } else {
        SetPlatformId("desktop_m");
    }
    // The Ostrell app answers on the scheme that is the game's id there; a URL only mentioning
    // that id or the app's name elsewhere is not its answer.
    const int32_t platform = IsScheme(url, ostrellId) ? ePlatform_Ostrell : ePlatform_Zimo;
    NuboInterfaceImpl* adapter = NuboInterfaceImpl::getLoginInstance(platform);
    return adapter != nullptr && adapter->doHandleOpenURL(url);
}
