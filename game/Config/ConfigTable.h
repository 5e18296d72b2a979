#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace HalvornGame {

// How the configuration models read the binary tables: one table at a time through the table
// loader, each record handed out once and copied before the next table is loaded. Records are
// byte images with little-endian integers and fixed-width, zero-terminated texts.
class ConfigTable {
public:
    using Visit = std::function<void(const uint8_t* record, size_t size)>;

    // Loads the table and visits its records in order; returns how many were visited. A missing or
    // rejected table, or one whose record size does not fit the consumer (not exactly exactSize,
    // or below minSize when exactSize is 0), visits nothing and logs why.
    static int32_t ForEachRecord(const char* name, size_t exactSize, size_t minSize, const Visit& visit);

    static uint32_t U32(const uint8_t* record, size_t offset);
    static int32_t I32(const uint8_t* record, size_t offset) {
        return static_cast<int32_t>(U32(record, offset));
    }
    // The zero-terminated text of a field of width bytes at offset; an unterminated field gives
    // its whole width. The field is clipped to the record, so no scan leaves it.
    static std::string Text(const uint8_t* record, size_t recordSize, size_t offset, size_t width);
};

} // namespace HalvornGame
