#pragma once

#include <optional>
#include <string>

/// The number the user defaults hold under key, stored as a real or an integer; nullopt when
/// there is none, it is of another type or it is not a number. The file is outside input: the
/// caller still bounds the value to its own range.
std::optional<double> AnaStoredNumber(const std::string& key);
