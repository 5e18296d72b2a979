/*
 * Converts a cached picture's record to and from the short text kept beside it, and names a body's
 * format from its leading bytes. Parse checks all three lines into locals before it writes to the
 * caller's record, so a refused text never leaves it half updated. PictureSize hands the header
 * work to npimage.
 */
#include "UserImageInfo.h"

#include "NPImageBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace HalvornGame {

namespace {

// A decimal number that fits an i32; false for anything else.
bool ParseCount(const std::string& text, int32_t& value) {
    // Ten digits are enough for an int32_t and cannot overflow the int64_t below. 2147483648 also
    // has ten, so the range check after the loop is still needed.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    if (number > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

bool IsKnownExt(const std::string& ext) {
    for (const char* known : UserImageInfo::kExts) {
        if (ext == known) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string UserImageInfo::Format(int32_t saveTime, const std::string& ext, int32_t size) {
    return std::to_string(saveTime) + "\n" + ext + "\n" + (size >= 0 ? std::to_string(size) : "") + "\n";
}

bool UserImageInfo::Parse(const std::string& text, UserImageInfo& out) {
    if (text.size() > kMaxSideFileBytes) {
        return false;
    }
    std::string lines[3];
    size_t start = 0;
    for (std::string& line : lines) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            return false;
        }
        line = text.substr(start, end - start);
        start = end + 1;
    }
    int32_t saveTime = 0;
    // An empty third line skips ParseCount and this -1 survives, which is how a size that Format
    // left out reads back as unknown.
    int32_t size = -1;
    if (!ParseCount(lines[0], saveTime) || !IsKnownExt(lines[1]) ||
        (!lines[2].empty() && !ParseCount(lines[2], size))) {
        return false;
    }
    out.saveTime = saveTime;
    out.ext = lines[1];
    out.size = size;
    return true;
}

const char* UserImageInfo::ExtOfBody(const uint8_t* body, uint32_t length) {
    if (body == nullptr || length < 2) {
        return ".un";
    }
    // The first byte is the low half: a PNG starts with 0x89 0x50, which gives 0x5089.
    switch (static_cast<uint16_t>(body[0] | (body[1] << 8))) {
        case 0x4947:
            return ".gif";
        case 0x4D42:
            return ".bmp";
        case 0x5089:
            return ".png";
        case 0xD8FF:
            return ".jpg";
        default:
            return ".un";
    }
}

bool UserImageInfo::PictureSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    return npimage::AnnouncedSize(head, length, width, height);
}

} // namespace HalvornGame
