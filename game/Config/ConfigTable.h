#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ConfigFile.h"

namespace HalvornGame {

// How the configuration models read the binary tables: one table at a time through the table
// loader, each record handed out once and copied before the next table is loaded. Records are
// byte images with little-endian integers and fixed-width, zero-terminated texts.
class ConfigTable {
public:
    using Visit = std::function<void(const uint8_t* record)>;

    // Loads the table for records of recordSize bytes and visits them in order; returns how many
    // were visited. A missing or rejected table, or one of another record size, visits nothing.
    // Shipped reads the shipped copy of a table whose updated copy its consumer refused.
    static int32_t ForEachRecord(const char* name, size_t recordSize, const Visit& visit,
                                 ConfigSource source = ConfigSource::Updated);

    // A heap copy of a record whose byte image is T (the table's record size is sizeof(T)).
    template <typename T> static std::unique_ptr<T> Copy(const uint8_t* record) {
        static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");
        auto copy = std::make_unique<T>();
        std::memcpy(static_cast<void*>(copy.get()), record, sizeof(T));
        return copy;
    }

    static uint32_t U32(const uint8_t* record, size_t offset);
    static int32_t I32(const uint8_t* record, size_t offset) {
        return static_cast<int32_t>(U32(record, offset));
    }
    // The text of a field of width bytes at offset: up to its terminator, never past the field.
    static std::string Text(const uint8_t* record, size_t offset, size_t width);
};

} // namespace HalvornGame
