/*
 * Builds and takes apart the query texts that travel in addresses. Going out, GetURLWithParam
 * joins escaped pairs onto an address; coming in, dictionaryByParseUrlFromSeparator cuts the pairs
 * apart and runs both halves through unescape. stringByEncodeUrl chains unescape with the request
 * class's escaping, while trim and parsePermissionFromURL are plain text cuts. The functions share
 * no state, so they can be called in any order.
 */
#include "URLTools.h"

#include <vector>

std::optional<std::string> URLTools::GetURLWithParam(const std::string& url, const CorvaneParams& params) {
    if (url.empty()) {
        return std::nullopt;
    }
    std::string out = url;
    bool first = true;
    for (const CorvaneParam& param : params) {
        // This set leaves the apostrophe and "@" as they are.
        out += (first ? "?" : "&") + param.key + "=" + CorvaneRequest::escapeValue(param.value, "'@");
        first = false;
    }
    return out;
}

std::string URLTools::trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos) {
        return {};
    }
    // The early return above means a non-blank character exists, so this second search cannot fail
    // and the length is at least 1.
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

std::string URLTools::unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // Both digits have to lie inside the text and be hexadecimal; otherwise the percent sign
        // is copied as it stands. "%41" gives "A", while "%4" at the end and "%zz" come through
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string URLTools::stringByEncodeUrl(const std::string& text) {
    // Unescaping first means that text which is already escaped is not escaped twice: "%20"
    // reaches escapeValue as a space, not as a percent sign and two digits.
    return CorvaneRequest::escapeValue(unescape(text));
}

std::map<std::string, std::string> URLTools::dictionaryByParseUrlFromSeparator(const std::string& text,
                                                                               const std::string& separator) {
    std::map<std::string, std::string> out;
    const size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at == std::string::npos) {
        return out;
    }
    const std::string rest = text.substr(at + separator.size());
    size_t start = 0;
    // The last part sets end to rest.size(), so start becomes one more than that and the loop
    // stops. The "<=" lets an empty last part through, which the test for "=" then drops.
    while (start <= rest.size()) {
        size_t end = rest.find('&', start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        const std::string part = rest.substr(start, end - start);
        const size_t eq = part.find('=');
        // "a=" is kept with an empty value; "=b", "a" and "a=b=c" are dropped.
        if (eq != std::string::npos && eq > 0 && part.find('=', eq + 1) == std::string::npos) {
            // Unescaping after the split keeps an escaped "&" or "=" inside its key or value. When
            // a key comes twice, the later value replaces the earlier one.
            out[unescape(part.substr(0, eq))] = unescape(part.substr(eq + 1));
        }
        start = end + 1;
    }
    return out;
}

std::optional<std::string> URLTools::parsePermissionFromURL(const std::string& url) {
    std::string trimmed = url;
    const char* strip = "/ \t\r\n";
    const size_t start = trimmed.find_first_not_of(strip);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    trimmed = trimmed.substr(start, trimmed.find_last_not_of(strip) - start + 1);
    // The slashes at both ends are already gone, so "/user/get_info/" has become "user/get_info"
    // and gives "get_info". "/get_info" has no slash left and gives nullopt.
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    return trimmed.substr(slash + 1);
}
