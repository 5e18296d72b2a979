#include "NPImageBytes.h"

#include <algorithm>

#include "NPImageReader.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace npimage {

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
