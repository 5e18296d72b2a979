#include "BufferWriter.h"

namespace analyticsvmr {

void BufferWriter::grow(size_t size) {
    const size_t capacity = size * 2;
    // Left uninitialised: every byte below the length is written before it is read.
    std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity]);
    if (mLength != 0) {
        std::memcpy(larger.get(), mBuffer.get(), mLength);
    }
    mBuffer = std::move(larger);
    mCapacity = capacity;
}

} // namespace analyticsvmr
