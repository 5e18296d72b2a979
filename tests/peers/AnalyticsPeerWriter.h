#pragma once

#include <cstdint>
#include <string>

namespace testpeers {

/// The analytics server's own writer of tagged-binary fields: each field is a head (type in the
/// low 4 bits; the tag in the high 4 bits, or 0xF0 and a tag byte for tags above 14) and a
/// big-endian payload. Integers take the shortest form that holds them (zero, 1, 2, 4, 8 bytes).
class AnalyticsPeerWriter {
public:
    void Integer(uint8_t tag, int64_t value);
    /// A short (type 6) or long (type 7) string.
    void String(uint8_t tag, const std::string& text);
    /// A byte array (type 13): inner head 0x00, the count as an integer at tag 0, the bytes.
    void Bytes(uint8_t tag, const std::string& bytes);
    /// A map (8) or list (9) head and its count; the caller writes the entries.
    void MapHead(uint8_t tag, int32_t count);
    void ListHead(uint8_t tag, int32_t count);
    void StructBegin(uint8_t tag);
    void StructEnd();
    /// Appends bytes as they are.
    void Raw(const std::string& bytes) { mOut += bytes; }

    const std::string& Bytes() const { return mOut; }

private:
    void Head(uint8_t type, uint8_t tag);
    void BigEndian(uint64_t value, int bytes);

    std::string mOut;
};

} // namespace testpeers
