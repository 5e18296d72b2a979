/*
 * Makes random UUIDs from the system's random source and checks text for the UUID shape, keeping
 * no state between calls.
 */
#include "HostUUID.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace host {

std::string NewUUID() {
    std::random_device source;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof(bytes); i += 4) {
        const uint32_t word = source();
        std::memcpy(bytes + i, &word, 4);
    }
    // Byte 6 gets the version in its high four bits and byte 8 the variant in its top two: 0xAB
    // becomes 0x4B, and 0xFF becomes 0xBF. The other 122 bits stay random.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Checks only length, dashes and digits, so a UUID of another version passes too.
bool IsUUIDText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace host
