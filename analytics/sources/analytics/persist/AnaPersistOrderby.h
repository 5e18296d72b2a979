#pragma once

#include <string>

/// The ordering of a store condition query: a column, ascending or descending.
struct AnaPersistOrderby {
    std::string orderby;
    bool asc = true;
};
