#pragma once

#include <optional>
#include <string>

// Hands an app-switch login's encrypted token to the social space's web pages. There are no web
// views here, so the script that would store it is only kept (never run and never logged: it
// holds the token).
class VundWebViewLoadJs {
public:
    // Nothing without all three. The values reach the script as JSON strings.
    static void loadJS(const std::string& appId, const std::string& openId, const std::string& key);
    static void clear();
    // The script of the last hand-over, or nullopt.
    static std::optional<std::string> recordedScript();
};
