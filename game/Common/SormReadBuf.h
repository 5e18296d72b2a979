#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "SormDefs.h"

namespace vorl2_sorm {

/// A bounded cursor over bytes it does not own: big-endian integer reads, raw byte copies and
/// strings. Every read returns kSormOk or a negative SormResult; a failed read moves nothing, and
/// no read touches memory outside [data, data + length).
class SormReadBuf {
public:
    SormReadBuf() = default;
    SormReadBuf(const void* data, uint32_t length) { set(data, length); }

    /// Points the reader at new bytes, position 0.
    void set(const void* data, uint32_t length) {
        mData = static_cast<const uint8_t*>(data);
        mPosition = 0;
        mLength = data != nullptr ? length : 0;
    }

    const uint8_t* getData() const { return mData; }
    uint32_t getPosition() const { return mPosition; }
    uint32_t getLength() const { return mLength; }
    uint32_t getLeftSize() const {
        checkInvariant();
        return mLength - mPosition;
    }
    /// Moves the cursor to an absolute offset; kSormNoData when it lies past the length.
    int32_t setPosition(uint32_t position) {
        checkInvariant();
        if (position > mLength) {
            return kSormNoData;
        }
        mPosition = position;
        return kSormOk;
    }

    int32_t readUInt8(uint8_t& value) { return readInt(value); }
    int32_t readUInt16(uint16_t& value) { return readInt(value); }
    int32_t readUInt32(uint32_t& value) { return readInt(value); }
    int32_t readUInt64(uint64_t& value) { return readInt(value); }

    /// Reads at an absolute offset without moving the cursor.
    int32_t readUInt8(uint8_t& value, uint32_t offset) const { return readIntAt(value, offset); }
    int32_t readUInt32(uint32_t& value, uint32_t offset) const { return readIntAt(value, offset); }

    /// Copies count raw bytes, no byte swapping.
    int32_t readBytes(void* destination, uint32_t count) {
        checkInvariant();
        if (destination == nullptr) {
            return kSormNullPointer;
        }
        if (mLength - mPosition < count) {
            return kSormNoData;
        }
        if (count != 0) {
            std::memcpy(destination, mData + mPosition, count);
        }
        mPosition += count;
        return kSormOk;
    }

    /// Reads a string field of limit bytes (the NUL included): a big-endian u32 count L, then L
    /// bytes that are the text and its only NUL. -2 when L passes the bytes left, -3 when it passes
    /// the limit, -4 for L = 0, -5 when the NUL is missing or early. The field is written only on
    /// success, so a rejected string never leaves an unterminated field behind.
    int32_t readString(char* field, uint32_t limit);

private:
    void checkInvariant() const { assert(mPosition <= mLength && "position <= length"); }

    template <class T> int32_t readInt(T& value) {
        checkInvariant();
        if (mLength - mPosition < sizeof(T)) {
            return kSormNoData;
        }
        value = detail::LoadBigEndian<T>(mData + mPosition);
        mPosition += sizeof(T);
        return kSormOk;
    }

    template <class T> int32_t readIntAt(T& value, uint32_t offset) const {
        checkInvariant();
        if (offset > mLength || mLength - offset < sizeof(T)) {
            return kSormNoData;
        }
        value = detail::LoadBigEndian<T>(mData + offset);
        return kSormOk;
    }

    const uint8_t* mData = nullptr;
    uint32_t mPosition = 0;
    uint32_t mLength = 0;
};

} // namespace vorl2_sorm
