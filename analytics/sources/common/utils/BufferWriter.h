#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace analyticsvmr {

/// The growing output buffer of a QuellOutputStream. It owns its array and grows it to twice the
/// size a write needs, so appending stays amortised constant time.
class BufferWriter {
public:
    BufferWriter() = default;
    BufferWriter(const BufferWriter&) = delete;
    BufferWriter& operator=(const BufferWriter&) = delete;
    BufferWriter(BufferWriter&&) = default;
    BufferWriter& operator=(BufferWriter&&) = default;

    /// Makes room for a total of size bytes, keeping what is written.
    void reserve(size_t size) {
        if (mCapacity < size) {
            grow(size);
        }
    }

    /// Appends count bytes.
    void writeBuf(const void* data, size_t count) {
        reserve(mLength + count);
        if (count != 0) {
            std::memcpy(mBuffer.get() + mLength, data, count);
        }
        mLength += count;
    }

    void writeByte(uint8_t value) {
        reserve(mLength + 1);
        mBuffer[mLength++] = value;
    }

    /// Forgets what was written but keeps the array for the next use.
    void reset() { mLength = 0; }

    /// The written bytes; null before the first write.
    const uint8_t* getBuffer() const { return mBuffer.get(); }
    size_t getLength() const { return mLength; }
    size_t getCapacity() const { return mCapacity; }

private:
    void grow(size_t size);

    std::unique_ptr<uint8_t[]> mBuffer;
    size_t mLength = 0;
    size_t mCapacity = 0;
};

} // namespace analyticsvmr
