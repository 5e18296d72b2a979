#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "HostPlist.h"

/// An integer entry of a stored object's keyed archive that fits 32 bits; a missing entry, one of
/// another kind or a number too wide counts as absent, so the field keeps what it had.
inline std::optional<int32_t> AnaArchiveInt32(const host::PlistValue& dict, const char* key) {
    const host::PlistValue* value = dict.Find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::optional<int64_t> number = value->AsInteger();
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}
