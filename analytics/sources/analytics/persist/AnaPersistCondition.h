#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ANAPersistPropRange.h"
#include "AnaPersistOrderby.h"

/// One value of a store condition list: a text or a number compared for equality, a list of them
/// (any one matches), an inclusive range, or the ordering of the key "order by".
using AnaPersistScalar = std::variant<std::string, int64_t>;
using AnaPersistValue =
    std::variant<std::string, int64_t, std::vector<AnaPersistScalar>, ANAPersistPropRange, AnaPersistOrderby>;
/// Column names (or the keys "limit" and "order by") with their values, in the order given.
using AnaPersistCondition = std::vector<std::pair<std::string, AnaPersistValue>>;
