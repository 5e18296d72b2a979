/*
 * Gathers the stateless helpers that the login code leans on: facts about the device and bundle
 * read through the host layer, a hexadecimal exclusive-or coding for tokens, and sources of keys
 * and sequence numbers. encryAccessToken and decodeAccessToken undo each other when given the same
 * key, and random16Str yields text that can serve as such a key. The one thing kept between calls
 * is the counter behind seq.
 */
#include "VundApiTool.h"

#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostNumbers.h"

#include <sys/random.h>

#include <atomic>
#include <cstdlib>

namespace {

// The leading number of a system version ("17.2" gives 17); 0 when there is none or it is wider
// than 32 bits (the version may come from a setting).
int32_t MajorVersion(const std::string& version) {
    // For "17.2" the first non-digit is at 2, so "17" is parsed. A version of digits alone finds
    // no such position, and substr then takes the whole text.
    return host::ParseInteger<int32_t>(version.substr(0, version.find_first_not_of("0123456789")))
        .value_or(0);
}

} // namespace

std::map<std::string, std::string> VundApiTool::SDKInfo() {
    const host::DeviceFacts facts = host::GetDeviceFacts();
    const std::string os = facts.systemVersion;
    std::string machine = facts.model;
    if (machine.empty()) {
        machine = "i386";
    }
    return {{"sdkv", kSDKVersion},
            {"sdkp", kSDKPlatform},
            {"status_os", os},
            {"status_machine", machine},
            {"status_version", std::to_string(MajorVersion(os))}};
}

const host::PlistValue::Dict* VundApiTool::getAppDefinePath() {
    const host::PlistValue* info = host::BundleInfo();
    const host::PlistValue::Dict* entries = info != nullptr ? info->AsDict() : nullptr;
    if (entries == nullptr) {
        return nullptr;
    }
    const auto found = entries->find("corvaneSDKResource");
    // The pointer leads into the bundle's own dictionary, so the caller must not free it.
    return found == entries->end() ? nullptr : found->second.AsDict();
}

bool VundApiTool::isRegistSchemeInfoPlistFile(const std::string& scheme) {
    if (scheme.empty()) {
        return false;
    }
    for (const std::string& known : host::BundleURLSchemes()) {
        if (known == scheme) {
            return true;
        }
    }
    return false;
}

int VundApiTool::NSString16toNSNumber(const std::string& pair) {
    if (pair.size() != 2) {
        return 0;
    }
    int value = 0;
    for (unsigned char c : pair) {
        // The letters' low four bits start at 1, so adding 9 brings them to 10 and up: "b" is
        // 0x62, plus 9 is 0x6B, and the low bits give 11. "4b" therefore gives 4 * 16 + 11 = 75.
        const int code = c > '9' ? c + 9 : c;
        value = (value << 4) | (code & 0x0F);
    }
    return value;
}

std::optional<std::string> VundApiTool::decodeAccessToken(const std::optional<std::string>& token,
                                                          const std::string& key) {
    if (!token || key.empty() || token->size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < token->size() / 2; ++i) {
        const int b = NSString16toNSNumber(token->substr(2 * i, 2));
        // The key advances by one character per decoded byte, not per digit, and starts over at
        // its end. With the key "k" (0x6B), "0a" gives 0x0A ^ 0x6B = 0x61, which is "a".
        out += static_cast<char>(b ^ static_cast<unsigned char>(key[i % key.size()]));
    }
    return out;
}

std::optional<std::string> VundApiTool::encryAccessToken(const std::optional<std::string>& token,
                                                         const std::string& key) {
    if (!token || key.empty()) {
        return std::nullopt;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < token->size(); ++i) {
        // The casts to unsigned char keep bytes from 0x80 up from turning negative, so v stays
        // below 256 and both digit indexes stay within kHex.
        const unsigned v =
            static_cast<unsigned char>((*token)[i]) ^ static_cast<unsigned char>(key[i % key.size()]);
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    return out;
}

std::string VundApiTool::random16Str() {
    // One byte chooses the length and up to sixteen more choose the digits.
    unsigned char bytes[17];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        // getrandom() may hand over fewer bytes than asked for, so the loop goes on from where it
        // stopped. An error gives up with an empty key, which the two token functions refuse.
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0) {
            return {};
        }
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    // The remainder is 0 to 7, so the length is 2 to 16 and the last index read below is 16. A
    // first byte of 13 gives 2 * 5 + 2 = 12 digits.
    const size_t length = 2 * (bytes[0] % 8) + 2;
    std::string key;
    for (size_t i = 0; i < length; ++i) {
        key += kHex[bytes[1 + i] & 15];
    }
    return key;
}

std::string VundApiTool::seq() {
    static std::atomic<uint32_t> counter{0};
    // The increment and the read are one atomic step, so threads calling at the same time get
    // different numbers until the 32 bits wrap.
    return std::to_string(++counter);
}
