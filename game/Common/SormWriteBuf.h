#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "SormDefs.h"

namespace vorl2_sorm {

/// A bounded cursor for writing: big-endian integers, raw byte copies, strings, and room reserved
/// for a length to be filled in later. Every write returns kSormOk or a negative SormResult; a
/// failed write changes neither the bytes nor the position, and no write touches memory outside
/// [data, data + length).
class SormWriteBuf {
public:
    SormWriteBuf() = default;
    /// Writes into bytes the caller keeps.
    SormWriteBuf(void* data, uint32_t length) { set(data, length); }
    /// Writes into bytes the buffer owns and frees with itself.
    SormWriteBuf(std::unique_ptr<uint8_t[]> data, uint32_t length) { adopt(std::move(data), length); }
    SormWriteBuf(const SormWriteBuf&) = delete;
    SormWriteBuf& operator=(const SormWriteBuf&) = delete;

    /// Points the writer at bytes the caller keeps, position 0; owned bytes held so far are freed.
    void set(void* data, uint32_t length) {
        mOwned.reset();
        mData = static_cast<uint8_t*>(data);
        mCursor = {0, data != nullptr ? length : 0};
    }
    /// Takes ownership of data and points the writer at it, position 0.
    void adopt(std::unique_ptr<uint8_t[]> data, uint32_t length) {
        set(data.get(), length);
        mOwned = std::move(data);
    }

    uint8_t* getData() const { return mData; }
    bool ownsData() const { return mOwned != nullptr; }
    uint32_t getPosition() const { return mCursor.position; }
    uint32_t getLength() const { return mCursor.length; }
    uint32_t getLeftSize() const { return mCursor.left(); }
    /// Moves the cursor to an absolute offset; kSormNoRoom when it lies past the length.
    int32_t setPosition(uint32_t position) { return mCursor.moveTo(position, kSormNoRoom); }

    int32_t writeUInt8(uint8_t value) { return writeInt(value); }
    int32_t writeUInt16(uint16_t value) { return writeInt(value); }
    int32_t writeUInt32(uint32_t value) { return writeInt(value); }
    int32_t writeUInt64(uint64_t value) { return writeInt(value); }

    /// Writes at an absolute offset without moving the cursor (to fill in a reserved length).
    int32_t writeUInt8(uint8_t value, uint32_t offset) { return writeIntAt(value, offset); }
    int32_t writeUInt32(uint32_t value, uint32_t offset) { return writeIntAt(value, offset); }

    /// Copies count raw bytes, no byte swapping.
    int32_t writeBytes(const void* source, uint32_t count) {
        if (source == nullptr) {
            return kSormNullPointer;
        }
        if (mCursor.left() < count) {
            return kSormNoRoom;
        }
        if (count != 0) {
            std::memcpy(mData + mCursor.position, source, count);
        }
        mCursor.position += count;
        return kSormOk;
    }

    /// Skips count bytes, leaving them as they are, for a value written later at its offset.
    int32_t reserve(uint32_t count) {
        if (mCursor.left() < count) {
            return kSormNoRoom;
        }
        mCursor.position += count;
        return kSormOk;
    }

    /// Writes a string field of limit bytes (the NUL included) as a big-endian u32 count and the
    /// text with its NUL. The field's last byte is set to NUL first, so a longer text goes out cut
    /// to limit - 1 characters and the field itself ends cut, as the peer will see it.
    int32_t writeString(char* field, uint32_t limit);

private:
    template <class T> int32_t writeInt(T value) {
        if (mCursor.left() < sizeof(T)) {
            return kSormNoRoom;
        }
        detail::StoreBigEndian<T>(mData + mCursor.position, value);
        mCursor.position += sizeof(T);
        return kSormOk;
    }

    template <class T> int32_t writeIntAt(T value, uint32_t offset) {
        if (!mCursor.fitsAt(offset, sizeof(T))) {
            return kSormNoRoom;
        }
        detail::StoreBigEndian<T>(mData + offset, value);
        return kSormOk;
    }

    uint8_t* mData = nullptr;
    detail::SormCursor mCursor;
    std::unique_ptr<uint8_t[]> mOwned; // set only when the buffer frees its bytes
};

} // namespace vorl2_sorm
