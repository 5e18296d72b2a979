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
constexpr size_t kMaxBinaryPlistValues = kMaxPlistValues;
// The bytes of all texts, data and dictionary keys one read may hand out, a shared one counted at
// every use (each is a copy of its own). A list beyond it is refused whole.
constexpr size_t kMaxBinaryPlistReadBytes = 32 * 1024 * 1024;

// Whether bytes begin as a binary property list does.
bool IsBinaryPlist(const std::string& bytes);
// Whether bytes are a binary property list that libplist may be given: within the bounds above,
// nested no deeper than kMaxBinaryPlistDepth, no object holding itself, every dictionary key a text
// without a NUL. A list refused for its bytes counted at each use is logged. libplist reads nesting by
// recursion, copies shared objects at each use and stops the whole process on a key that is no such text, so
// anything read with it from outside input (keyed archives too) is checked with this first.
bool IsSafeBinaryPlist(const std::string& bytes);
// Reads a binary property list; nullopt for anything else or beyond the bounds above. Never throws.
std::optional<PlistValue> ParseBinaryPlist(const std::string& bytes);
// The binary form of value; nullopt when it is beyond the bounds above.
std::optional<std::string> WriteBinaryPlist(const PlistValue& value);

} // namespace host
