#include "UserImageInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace HalvornGame {

namespace {

// A decimal number that fits an i32; false for anything else.
bool ParseCount(const std::string& text, int32_t& value) {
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

uint32_t Be16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t Le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[1]) << 8 | p[0];
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// The first chunk after the signature must be the 13-byte header chunk.
bool PngSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length < 24 || std::memcmp(head, kSignature, 8) != 0 || Be32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    width = Be32(head + 16);
    height = Be32(head + 20);
    return true;
}

// Start-of-frame markers (baseline, progressive, lossless, arithmetic), never DHT (C4), JPG (C8)
// or DAC (CC), which share the range.
bool IsStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first frame header.
bool JpegSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    if (length < 4 || head[0] != 0xFF || head[1] != 0xD8) {
        return false;
    }
    size_t at = 2;
    while (at + 1 < length) {
        if (head[at] != 0xFF) {
            return false;
        }
        const uint8_t marker = head[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // no length follows
        }
        if (marker == 0xD9 || marker == 0xDA || at + 2 > length) {
            return false; // the image ended or its data began before any frame header
        }
        const uint32_t segment = Be16(head + at);
        if (segment < 2) {
            return false;
        }
        if (IsStartOfFrame(marker)) {
            if (at + 7 > length || segment < 7) {
                return false;
            }
            height = Be16(head + at + 3);
            width = Be16(head + at + 5);
            return true;
        }
        at += segment;
    }
    return false;
}

// Moves at past a chain of data sub-blocks and the empty one that ends it; false when the bytes
// end first.
bool SkipGifSubBlocks(const uint8_t* head, size_t length, size_t& at) {
    while (at < length) {
        const size_t block = head[at];
        ++at;
        if (block == 0) {
            return true;
        }
        at += block;
    }
    return false;
}

// The logical screen says little: each image is decoded at its own descriptor's size, so the
// size is the largest of the screen and every image descriptor the bytes hold. Without at least
// one descriptor there is no size.
bool GifSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    constexpr uint8_t kExtension = 0x21;
    constexpr uint8_t kImage = 0x2C;
    if (length < 13 || (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)) {
        return false;
    }
    uint32_t w = Le16(head + 6);
    uint32_t h = Le16(head + 8);
    size_t at = 13 + ((head[10] & 0x80) != 0 ? (3u << ((head[10] & 7) + 1)) : 0);
    bool image = false;
    while (at < length) {
        if (head[at] == kExtension) {
            at += 2;
            if (!SkipGifSubBlocks(head, length, at)) {
                break;
            }
        } else if (head[at] == kImage && length - at >= 10) {
            const uint8_t* descriptor = head + at + 1;
            w = std::max(w, Le16(descriptor + 4));
            h = std::max(h, Le16(descriptor + 6));
            image = true;
            const uint8_t packed = descriptor[8];
            at += 10 + ((packed & 0x80) != 0 ? (3u << ((packed & 7) + 1)) : 0) + 1;
            if (!SkipGifSubBlocks(head, length, at)) {
                break;
            }
        } else {
            break;
        }
    }
    if (!image) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// The core header (12 bytes) keeps 16-bit sizes; the later ones 32-bit, a negative height
// meaning rows from the top.
bool BmpSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    if (length < 26 || head[0] != 'B' || head[1] != 'M') {
        return false;
    }
    const uint32_t info = Le32(head + 14);
    if (info == 12) {
        width = Le16(head + 18);
        height = Le16(head + 20);
        return true;
    }
    if (info < 40) {
        return false;
    }
    const int64_t w = static_cast<int32_t>(Le32(head + 18));
    const int64_t h = static_cast<int32_t>(Le32(head + 22));
    if (w < 0) {
        return false;
    }
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h < 0 ? -h : h);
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
    return PngSize(head, length, width, height) || JpegSize(head, length, width, height) ||
           GifSize(head, length, width, height) || BmpSize(head, length, width, height);
}

} // namespace HalvornGame
