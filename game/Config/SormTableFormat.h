#pragma once

// The binary table file shared by the game's table loader and the content tool that writes the
// tables: a 136-byte little-endian header, fixed-size records, then one trailing marker byte that
// the integrity check reads and the loader does not. Header-only, so that the host tool needs no
// game library.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace HalvornGame {
namespace SormTable {

constexpr size_t kHeaderSize = 136;
constexpr size_t kCountOffset = 12;
constexpr size_t kDataOffsetOffset = 132;
// Header words the loader leaves alone; the tool marks its files with them.
constexpr uint32_t kMagic = 0x4D524F53; // "SORM" in file order
constexpr uint32_t kVersion = 1;

inline void PutLE32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

// Table fields are little-endian, like the header.
inline int32_t GetLE32(const uint8_t* in) {
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

// A whole table file: header (magic, version and record size in the three leading words, the
// count, reserved zeros, the data offset 136), the records as given, and the trailing byte.
inline std::string BuildTable(const std::string& records, uint32_t count, uint32_t recordSize,
                              uint8_t trailing = 0) {
    std::string file(kHeaderSize, '\0');
    uint8_t* header = reinterpret_cast<uint8_t*>(&file[0]);
    PutLE32(header, kMagic);
    PutLE32(header + 4, kVersion);
    PutLE32(header + 8, recordSize);
    PutLE32(header + kCountOffset, count);
    PutLE32(header + kDataOffsetOffset, static_cast<uint32_t>(kHeaderSize));
    file += records;
    file.push_back(static_cast<char>(trailing));
    return file;
}

} // namespace SormTable
} // namespace HalvornGame
