#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "HostPlist.h"

// Property lists in their binary form ("bplist00"), as other applications leave them on the
// pasteboards: the values of HostPlist.h. Dates and the archive's object references have no place
// there, so a list holding one is not read. A text ends at a NUL byte, read or written.
namespace host {

// The largest binary list read or written, the deepest nesting of arrays and dictionaries, and the
// most values in one list.
constexpr size_t kMaxBinaryPlistBytes = 24 * 1024 * 1024;
constexpr int kMaxBinaryPlistDepth = 32;
constexpr size_t kMaxBinaryPlistValues = 65536;

// Whether bytes begin as a binary property list does.
bool IsBinaryPlist(const std::string& bytes);
// Whether a binary list's nesting, sharing (each shared object counted at every use) and object
// references stay within the bounds above, checked on the bytes before libplist takes them apart.
bool BinaryPlistWithinBounds(const std::string& bytes);
// Reads a binary property list; nullopt for anything else or beyond the bounds above. Never throws.
std::optional<PlistValue> ParseBinaryPlist(const std::string& bytes);
// The binary form of value; nullopt when it is beyond the bounds above.
std::optional<std::string> WriteBinaryPlist(const PlistValue& value);

} // namespace host
