#pragma once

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
        mCursor = {0, data != nullptr ? length : 0};
    }

    const uint8_t* getData() const { return mData; }
    uint32_t getPosition() const { return mCursor.position; }
    uint32_t getLength() const { return mCursor.length; }
    uint32_t getLeftSize() const { return mCursor.left(); }
    /// Moves the cursor to an absolute offset; kSormNoData when it lies past the length.
    int32_t setPosition(uint32_t position) { return mCursor.moveTo(position, kSormNoData); }

    int32_t readUInt8(uint8_t& value) { return readInt(value); }
    int32_t readUInt16(uint16_t& value) { return readInt(value); }
    int32_t readUInt32(uint32_t& value) { return readInt(value); }
    int32_t readUInt64(uint64_t& value) { return readInt(value); }

    /// Reads at an absolute offset without moving the cursor.
    int32_t readUInt8(uint8_t& value, uint32_t offset) const { return readIntAt(value, offset); }
    int32_t readUInt32(uint32_t& value, uint32_t offset) const { return readIntAt(value, offset); }

    /// Copies count raw bytes, no byte swapping.
    int32_t readBytes(void* destination, uint32_t count) {
        if (destination == nullptr) {
            return kSormNullPointer;
        }
        if (mCursor.left() < count) {
            return kSormNoData;
        }
        if (count != 0) {
            std::memcpy(destination, mData + mCursor.position, count);
        }
        mCursor.position += count;
        return kSormOk;
    }

    /// Reads a string field of limit bytes (the NUL included): a big-endian u32 count L, then L
    /// bytes that are the text and its only NUL. -2 when L passes the bytes left, -3 when it passes
    /// the limit, -4 for L = 0, -5 when the NUL is missing or early. The field is written only on
    /// success, so a rejected string never leaves an unterminated field behind.
    int32_t readString(char* field, uint32_t limit);

private:
    template <class T> int32_t readInt(T& value) {
        if (mCursor.left() < sizeof(T)) {
            return kSormNoData;
        }
        value = detail::LoadBigEndian<T>(mData + mCursor.position);
        mCursor.position += sizeof(T);
        return kSormOk;
    }

    template <class T> int32_t readIntAt(T& value, uint32_t offset) const {
        if (!mCursor.fitsAt(offset, sizeof(T))) {
            return kSormNoData;
        }
        value = detail::LoadBigEndian<T>(mData + offset);
        return kSormOk;
    }

    const uint8_t* mData = nullptr;
    detail::SormCursor mCursor;
};

} // namespace vorl2_sorm
