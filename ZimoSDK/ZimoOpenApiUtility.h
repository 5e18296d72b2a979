#pragma once

#include <optional>
#include <string>

// Opening the Zimo app's URLs and the Base64 coder of the share URL's texts.
class ZimoOpenApiUtility {
public:
    // False for an empty URL; else whether a handler of its scheme is registered.
    static bool canOpenURL(const std::string& url);
    // 0 when the URL was handed to its app; -1 when it is empty, has no handler or was refused.
    static int openURL(const std::string& url);

    // The standard alphabet, "=" filling the last group, no line breaks.
    static std::string base64EncodedStringWithData(const std::string& bytes);
    static std::string base64EncodedStringWithUTF8String(const std::string& text);
    // Characters outside the alphabet are ignored and "=" counts as a character of value 0; the
    // counted characters must be a non-zero multiple of 4, else nullopt.
    static std::optional<std::string> dataWithBase64EncodedString(const std::string& text);
    static std::optional<std::string> UTF8StringWithBase64String(const std::string& text);
};
