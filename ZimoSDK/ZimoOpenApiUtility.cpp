/*
 * Hands URLs to whichever app handles their scheme, and converts bytes to and from Base64. Opening
 * asks the host for a handler before it delivers, and folds each kind of failure into -1. The
 * encoder writes whole groups of four characters, while the decoder first drops foreign characters
 * and only then forms groups, so wrapped text still decodes. No state is kept between calls.
 */
#include "ZimoOpenApiUtility.h"

#include "HostPlist.h"
#include "HostURLRegistry.h"
#include "ZimoApiLog.h"

namespace {

const char kZimoBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "=" counts as a character of value 0 wherever it stands.
int ZimoBase64Value(unsigned char c) {
    // Padding has to yield a non-negative value here, because the decoder keeps only such
    // characters and then requires whole groups of four.
    return c == '=' ? 0 : host::Base64Digit(static_cast<char>(c));
}

} // namespace

bool ZimoOpenApiUtility::canOpenURL(const std::string& url) {
    return !url.empty() && host::CanOpenURL(url);
}

int ZimoOpenApiUtility::openURL(const std::string& url) {
    if (url.empty()) {
        return -1;
    }
    if (!host::CanOpenURL(url) || host::OpenAppURL(url) != host::OpenAppURLResult::kDelivered) {
        // The share URL carries the registered ids: only its scheme and host are logged.
        const std::string shown = url.substr(0, url.find('?'));
        ZIMO_API_LOG("unable to open url:%s", shown.c_str());
        return -1;
    }
    return 0;
}

std::string ZimoOpenApiUtility::base64EncodedStringWithData(const std::string& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                           (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += kZimoBase64Alphabet[(v >> 18) & 63];
        out += kZimoBase64Alphabet[(v >> 12) & 63];
        out += kZimoBase64Alphabet[(v >> 6) & 63];
        out += kZimoBase64Alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A lone byte "M" (0x4D) becomes 0x4D0000, whose top two sextets are 19 and 16, so the
        // output is "TQ==". The missing bytes stay zero bits.
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        }
        out += kZimoBase64Alphabet[(v >> 18) & 63];
        out += kZimoBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kZimoBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string ZimoOpenApiUtility::base64EncodedStringWithUTF8String(const std::string& text) {
    return base64EncodedStringWithData(text);
}

std::optional<std::string> ZimoOpenApiUtility::dataWithBase64EncodedString(const std::string& text) {
    std::string counted;
    counted.reserve(text.size());
    for (unsigned char c : text) {
        if (ZimoBase64Value(c) >= 0) {
            counted += static_cast<char>(c);
        }
    }
    if (counted.empty() || counted.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(counted.size() / 4 * 3);
    for (size_t i = 0; i < counted.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            v = (v << 6) | static_cast<uint32_t>(ZimoBase64Value(static_cast<unsigned char>(counted[i + k])));
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
        out += static_cast<char>(v & 0xFF);
    }
    const size_t last = counted.size() - 4;
    // Padding was decoded as zero bits, so its bytes are cut off again: "TQ==" first yields 0x4D 0
    // 0 and keeps one byte. Only the last group is examined.
    if (counted[last + 2] == '=') {
        out.resize(out.size() - 2);
    } else if (counted[last + 3] == '=') {
        out.resize(out.size() - 1);
    }
    return out;
}

std::optional<std::string> ZimoOpenApiUtility::UTF8StringWithBase64String(const std::string& text) {
    return dataWithBase64EncodedString(text);
}
