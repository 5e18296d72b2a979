#pragma once

#include <map>
#include <optional>
#include <string>

#include "HostPlist.h"

// Small tools of the login library: SDK facts sent with every request, the browser login's token
// decoding, the per-login key and counters. Moving the application's windows is a no-op here: the
// library's windows are drawn by the game's own GUI.
class VundApiTool {
public:
    static constexpr const char* kSDKVersion = "1.5";
    static constexpr const char* kSDKPlatform = "i";

    // "sdkv", "sdkp", "status_os", "status_machine", "status_version".
    static std::map<std::string, std::string> SDKInfo();
    static void MoveAllWindowOutOfScreen() {}
    static void MoveAllWindowIntoScreen() {}
    // The bundle's "corvaneSDKResource" dictionary (the library's own resources, such as the web
    // window's navigation bar picture); nullptr when it is absent or no dictionary.
    static const host::PlistValue::Dict* getAppDefinePath();
    // Whether scheme is one of the bundle's URL schemes; false for an empty one.
    static bool isRegistSchemeInfoPlistFile(const std::string& scheme);
    // Each pair of hexadecimal digits exclusive-or the key's character at that position (modulo
    // the key's length); nullopt without a token, with an empty key or an odd length.
    static std::optional<std::string> decodeAccessToken(const std::optional<std::string>& token,
                                                        const std::string& key);
    static std::optional<std::string> encryAccessToken(const std::optional<std::string>& token,
                                                       const std::string& key);
    // Two characters: each with 9 added above "9", the low four bits; any other length 0.
    static int NSString16toNSNumber(const std::string& pair);
    // A fresh key: 2 to 16 lowercase hexadecimal digits (an even count), from getrandom(); empty
    // when the system gives no random bytes.
    static std::string random16Str();
    // A process-wide counter from 1, as decimal text.
    static std::string seq();
};
