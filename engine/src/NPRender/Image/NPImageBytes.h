#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "NPPixelFormat.h"

class NPPixelBuffer;
class NPStream;

/// Byte-level helpers shared by the image readers. File headers are little-endian whatever the
/// host; every field is assembled from its bytes.
namespace npimage {

inline uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/// Reads exactly length bytes; false when the stream ends first.
bool ReadExact(NPStream* stream, void* buffer, uint32_t length);

/// Skips length bytes; false (having skipped what there was) when fewer are left.
bool SkipExact(NPStream* stream, uint64_t length);

/// Width and height both between 1 and NPImageReader::kMaxDimension. Logs the refusal for who.
bool CheckSize(const char* who, uint64_t width, uint64_t height);

/// A zero-filled buffer, or null with a log line when it could not be allocated (or the sizes
/// give an empty one).
std::unique_ptr<NPPixelBuffer> MakeBuffer(const char* who, uint32_t width, uint32_t height,
                                          NPPixelFormat format, uint32_t levelCount = 1,
                                          uint32_t faceCount = 1);

/// Bytes one face of such a buffer takes (all levels), computed as the buffer will; 0 when the
/// buffer would be empty. Lets a reader compare a header's promise with the bytes left before it
/// allocates anything.
uint64_t FaceBytes(uint32_t width, uint32_t height, NPPixelFormat format, uint32_t levelCount);

/// The width and height a picture's header announces (PNG, JPEG, GIF, BMP), read from the first
/// bytes of its file without decoding anything; false when the bytes give no size.
bool AnnouncedSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height);
/// How many bytes of a file AnnouncedSize may need: a JPEG's size follows its leading segments.
constexpr size_t kMaxHeadBytes = 256u * 1024u;

} // namespace npimage
