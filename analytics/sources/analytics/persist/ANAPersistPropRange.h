#pragma once

#include <cstdint>
#include <optional>

/// An inclusive range of a column's values in a store condition; either bound may be absent,
/// not both.
struct ANAPersistPropRange {
    std::optional<int64_t> mix;
    std::optional<int64_t> max;
};
