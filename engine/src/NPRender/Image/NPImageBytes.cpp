#include "NPImageBytes.h"

#include <algorithm>
#include <cstring>

#include "NPImageReader.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace npimage {

namespace {

uint32_t Be16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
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
            w = std::max<uint32_t>(w, Le16(descriptor + 4));
            h = std::max<uint32_t>(h, Le16(descriptor + 6));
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

} // namespace

bool AnnouncedSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height) {
    return PngSize(head, length, width, height) || JpegSize(head, length, width, height) ||
           GifSize(head, length, width, height) || BmpSize(head, length, width, height);
}

bool ReadExact(NPStream* stream, void* buffer, uint32_t length) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const uint32_t got = stream->Read(out, length);
        if (got == 0) {
            return false;
        }
        out += got;
        length -= got;
    }
    return true;
}

bool SkipExact(NPStream* stream, uint64_t length) {
    const uint64_t left = stream->Remaining();
    const uint64_t step = std::min(length, left);
    // Skip takes 32 bits; a skip past 4 GiB cannot be satisfied by a capped file anyway.
    stream->Skip(static_cast<uint32_t>(std::min<uint64_t>(step, 0xFFFFFFFFu)));
    return length <= left;
}

bool CheckSize(const char* who, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width > NPImageReader::kMaxDimension ||
        height > NPImageReader::kMaxDimension) {
        r3aLog("%s: image size %llu x %llu refused", who, static_cast<unsigned long long>(width),
               static_cast<unsigned long long>(height));
        return false;
    }
    return true;
}

std::unique_ptr<NPPixelBuffer> MakeBuffer(const char* who, uint32_t width, uint32_t height,
                                          NPPixelFormat format, uint32_t levelCount, uint32_t faceCount) {
    std::unique_ptr<NPPixelBuffer> buffer(new NPPixelBuffer(width, height, format, levelCount, faceCount));
    if (buffer->GetData() == nullptr || buffer->GetLevelCount() == 0) {
        r3aLog("%s: no memory for a %u x %u image", who, width, height);
        return nullptr;
    }
    return buffer;
}

uint64_t FaceBytes(uint32_t width, uint32_t height, NPPixelFormat format, uint32_t levelCount) {
    uint64_t total = 0;
    const uint32_t bits = format.IsCompressed() ? format.GetPixelSize() : format.GetPixelSize() * 8;
    for (uint32_t i = 0; i < levelCount && i < NPPixelBuffer::kMaxLevels; ++i) {
        uint64_t w = std::max<uint32_t>(1, width >> i);
        uint64_t h = std::max<uint32_t>(1, height >> i);
        if (format.IsCompressed()) {
            // PVRTC levels take at least one 2 x 2 group of blocks.
            const bool twoBit = format == NPPixelFormat(NPPixelFormat::PVRTC_RGB2) ||
                                format == NPPixelFormat(NPPixelFormat::PVRTC_RGBA2);
            w = std::max<uint64_t>(w, twoBit ? 16 : 8);
            h = std::max<uint64_t>(h, 8);
        }
        total += bits * w * h / 8;
    }
    return total;
}

} // namespace npimage
