#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpeers {

/// One decoded tagged-binary field. Integers (types 0-3 and 12) land in integer; float and
/// double keep their raw bits; strings and byte arrays land in bytes; a struct's fields, a list's
/// elements and a map's keys and values (alternating) are the children.
struct AnalyticsPeerField {
    uint8_t tag = 0;
    uint8_t type = 0;
    int64_t integer = 0;
    uint64_t rawBits = 0;
    std::string bytes;
    std::vector<AnalyticsPeerField> children;
};

/// The analytics server's own reader of tagged-binary fields. It checks every head, count and
/// length against the bytes left and refuses nesting deeper than 64 levels.
class AnalyticsPeerReader {
public:
    /// Every field of a bare sequence that runs to the end of bytes. Throws std::runtime_error.
    static std::vector<AnalyticsPeerField> ParseAll(const std::string& bytes);

    /// The field with this tag among fields, or null.
    static const AnalyticsPeerField* Find(const std::vector<AnalyticsPeerField>& fields, uint8_t tag);
    /// The field's integer; throws when it is absent or not an integer.
    static int64_t IntegerAt(const std::vector<AnalyticsPeerField>& fields, uint8_t tag);
    /// The field's string or byte-array bytes; throws when absent or of another type.
    static std::string BytesAt(const std::vector<AnalyticsPeerField>& fields, uint8_t tag);
};

} // namespace testpeers
