/*
 * Encodes values as tagged fields: a write puts a head with type and tag into the growing buffer,
 * then the payload if there is one. Integers are handed down to narrower overloads while they fit,
 * so the width on the wire follows the value, not the declared type. Fields land in call order, so
 * callers must write them in the order the reader expects.
 */
#include "QuellOutputStream.h"

#include <cstring>

#include "QuellDecodeException.h"

namespace analyticsvmr {

namespace {

// Big-endian, as every number on the wire.
template <class U> void WriteBigEndian(BufferWriter& writer, U value) {
    uint8_t bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) {
        // The highest byte comes first whatever the host's byte order: 300 as 16 bits gives 01 2C.
        bytes[i] = static_cast<uint8_t>(value >> (8 * (sizeof(U) - 1 - i)));
    }
    writer.writeBuf(bytes, sizeof(bytes));
}

} // namespace

void QuellOutputStream::write(int8_t value, uint8_t tag) {
    // Zero is a head with no payload; zeros of the wider types end up here too.
    if (value == 0) {
        DataHead::writeTo(mWriter, DataHead::kZero, tag);
        return;
    }
    DataHead::writeTo(mWriter, DataHead::kInt8, tag);
    mWriter.writeByte(static_cast<uint8_t>(value));
}

void QuellOutputStream::write(int16_t value, uint8_t tag) {
    if (value >= INT8_MIN && value <= INT8_MAX) {
        write(static_cast<int8_t>(value), tag);
        return;
    }
    DataHead::writeTo(mWriter, DataHead::kInt16, tag);
    WriteBigEndian(mWriter, static_cast<uint16_t>(value));
}

void QuellOutputStream::write(int32_t value, uint8_t tag) {
    if (value >= INT16_MIN && value <= INT16_MAX) {
        write(static_cast<int16_t>(value), tag);
        return;
    }
    DataHead::writeTo(mWriter, DataHead::kInt32, tag);
    WriteBigEndian(mWriter, static_cast<uint32_t>(value));
}

void QuellOutputStream::write(int64_t value, uint8_t tag) {
    // A 64-bit 300 passes through the int32 overload and stops at int16, because it is above 127.
    if (value >= INT32_MIN && value <= INT32_MAX) {
        write(static_cast<int32_t>(value), tag);
        return;
    }
    DataHead::writeTo(mWriter, DataHead::kInt64, tag);
    WriteBigEndian(mWriter, static_cast<uint64_t>(value));
}

void QuellOutputStream::write(float value, uint8_t tag) {
    uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "IEEE 754 single precision");
    // Copying the bits keeps NaN payloads and the sign of -0.0.
    std::memcpy(&bits, &value, sizeof(bits));
    DataHead::writeTo(mWriter, DataHead::kFloat, tag);
    WriteBigEndian(mWriter, bits);
}

void QuellOutputStream::write(const std::string& value, uint8_t tag) {
    const size_t size = value.size();
    // One length byte covers 0 to 255; size 256 is the first to need the four-byte form.
    if (size < 256) {
        DataHead::writeTo(mWriter, DataHead::kShortString, tag);
        mWriter.writeByte(static_cast<uint8_t>(size));
    } else if (size > kMaxStringSize) {
        QuellDecodeException::throwSizeError("invalid string size, tag: %d, size: %u", tag,
                                             static_cast<unsigned>(size));
    } else {
        DataHead::writeTo(mWriter, DataHead::kLongString, tag);
        WriteBigEndian(mWriter, static_cast<uint32_t>(size));
    }
    mWriter.writeBuf(value.data(), size);
}

void QuellOutputStream::write(const std::vector<uint8_t>& value, uint8_t tag) {
    DataHead::writeTo(mWriter, DataHead::kByteArray, tag);
    // This head only names the element type. The count after it is an ordinary narrowed field, so
    // 200 bytes are counted in an int16.
    DataHead::writeTo(mWriter, DataHead::kInt8, 0);
    write(static_cast<int32_t>(value.size()), 0);
    mWriter.writeBuf(value.data(), value.size());
}

std::vector<uint8_t> QuellOutputStream::getBytes() const {
    const uint8_t* bytes = getBuffer();
    return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + getLength()) : std::vector<uint8_t>();
}

} // namespace analyticsvmr
