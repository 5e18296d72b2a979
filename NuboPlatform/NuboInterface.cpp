#include "NuboInterface.h"

#include "r3aLog.h"

bool NuboInterface::HandleOpenURL(const std::string& url) {
    // No messaging-app adapter is registered yet, so no URL is claimed. The URL itself is not
    // logged: login answers carry tokens in it.
    (void)url;
    r3aLog("NuboInterface: launch URL not claimed");
    return false;
}
