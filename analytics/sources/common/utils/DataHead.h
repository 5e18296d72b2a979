#pragma once

#include <cstddef>
#include <cstdint>

namespace analyticsvmr {

class BufferReader;
class BufferWriter;

/// The head before every encoded value: its type code and its tag. Tags 0 to 14 take one byte
/// (tag in the high nibble, type in the low one); tags 15 to 255 take two (0xF0 | type, then the tag).
class DataHead {
public:
    /// Type codes of the wire; 14 and 15 are invalid.
    enum Type : uint8_t {
        kInt8 = 0,
        kInt16 = 1,
        kInt32 = 2,
        kInt64 = 3,
        kFloat = 4,
        kDouble = 5,
        kShortString = 6,
        kLongString = 7,
        kMap = 8,
        kList = 9,
        kStructBegin = 10,
        kStructEnd = 11,
        kZero = 12,
        kByteArray = 13,
    };

    /// Tags below this one fit the one-byte head.
    static constexpr uint8_t kLongHeadTag = 15;

    DataHead() = default;
    DataHead(uint8_t type, uint8_t tag) : mType(type), mTag(tag) {}

    uint8_t getType() const { return mType; }
    uint8_t getTag() const { return mTag; }

    /// Decodes the head at the reader's cursor without moving it; returns its length (1 or 2).
    size_t peekFrom(const BufferReader& reader);
    /// Appends a head.
    static void writeTo(BufferWriter& writer, uint8_t type, uint8_t tag);

private:
    uint8_t mType = 0;
    uint8_t mTag = 0;
};

} // namespace analyticsvmr
