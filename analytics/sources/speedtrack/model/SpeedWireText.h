#pragma once

#include <optional>
#include <string>

/// The texts of the speed records' wire structs.
namespace speedwiretext {

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF).
bool IsUtf8(const std::string& bytes);
/// A wire text as the model keeps it: nullopt when it is not UTF-8.
std::optional<std::string> FromWire(const std::string& bytes);
/// A model text as the wire carries it: an unset text is the empty one.
const std::string& ToWire(const std::optional<std::string>& text);

} // namespace speedwiretext
