#pragma once

#include <map>
#include <optional>
#include <string>

#include "CorvaneRequest.h"

// Query texts of the login library.
class URLTools {
public:
    // The address, "?" before the first pair and "&" before the others, values escaped; nullopt
    // without an address. The address is used as it is.
    static std::optional<std::string> GetURLWithParam(const std::string& url, const CorvaneParams& params);
    // White space and line ends removed at both ends.
    static std::string trim(const std::string& text);
    // Percent escapes replaced by their bytes, then escaped again.
    static std::string stringByEncodeUrl(const std::string& text);
    static std::string unescape(const std::string& text);
    // The text after the first separator split at "&", each part at "="; only parts of exactly
    // two pieces with a non-empty key count; both unescaped.
    static std::map<std::string, std::string> dictionaryByParseUrlFromSeparator(const std::string& text,
                                                                                const std::string& separator);
    // The API name of an address: the text after the last "/" once "/" and blanks are trimmed.
    static std::optional<std::string> parsePermissionFromURL(const std::string& url);
};
