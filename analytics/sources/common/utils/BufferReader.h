#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace analyticsvmr {

/// A read-only view of bytes it does not own, with a cursor. No read touches memory outside
/// [buffer, buffer + length): a read past the end throws QuellDecodeException
/// "buffer overflow when peekBuf, over <length>." and leaves the cursor where it was.
class BufferReader {
public:
    BufferReader() = default;
    BufferReader(const void* buffer, size_t length) { setBuffer(buffer, length); }

    /// Views new bytes from their start.
    void setBuffer(const void* buffer, size_t length) {
        mBuffer = static_cast<const uint8_t*>(buffer);
        mLength = buffer != nullptr ? length : 0;
        mCursor = 0;
    }

    /// Copies count bytes from cursor + offset without moving the cursor.
    void peekBuf(void* destination, size_t count, size_t offset = 0) const {
        const uint8_t* from = peekSpan(count, offset);
        if (count != 0) {
            std::memcpy(destination, from, count);
        }
    }

    /// The count bytes at cursor + offset, checked to lie inside the view, without moving the cursor.
    const uint8_t* peekSpan(size_t count, size_t offset = 0) const {
        if (!fits(count, offset)) {
            throwOverflow();
        }
        return mBuffer + mCursor + offset;
    }

    /// Copies count bytes and moves past them.
    void readBuf(void* destination, size_t count) {
        peekBuf(destination, count);
        mCursor += count;
    }

    /// Moves past count bytes; they must be there.
    void skip(size_t count) {
        if (!fits(count, 0)) {
            throwOverflow();
        }
        mCursor += count;
    }

    const uint8_t* getBuffer() const { return mBuffer; }
    size_t getLength() const { return mLength; }
    size_t getCursor() const { return mCursor; }
    /// Bytes between the cursor and the end.
    size_t getLeft() const { return mLength - mCursor; }

private:
    // Written so that no sum can wrap: offset and count come from the input.
    bool fits(size_t count, size_t offset) const {
        const size_t left = mLength - mCursor;
        return offset <= left && count <= left - offset;
    }

    [[noreturn]] void throwOverflow() const;

    const uint8_t* mBuffer = nullptr;
    size_t mLength = 0;
    size_t mCursor = 0;
};

} // namespace analyticsvmr
