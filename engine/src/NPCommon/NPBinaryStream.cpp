#include "NPBinaryStream.h"

#include <algorithm>
#include <cstring>

NPBinaryStream::NPBinaryStream(uint32_t size, void* data)
    : mData(static_cast<uint8_t*>(data)), mSize(data != nullptr ? size : 0), mCallerOwned(true) {}

NPBinaryStream::NPBinaryStream(uint32_t size)
    : mData(new uint8_t[size]()), mSize(size), mCallerOwned(false) {}

NPBinaryStream::~NPBinaryStream() {
    if (!mCallerOwned) {
        delete[] mData;
    }
}

uint32_t NPBinaryStream::Read(void* buffer, uint32_t length) {
    uint32_t n = std::min(length, mSize - mPosition);
    if (n > 0) {
        memcpy(buffer, mData + mPosition, n);
        mPosition += n;
    }
    return n;
}

uint32_t NPBinaryStream::Write(const void* data, uint32_t length) {
    uint32_t n = std::min(length, mSize - mPosition);
    if (n > 0) {
        memcpy(mData + mPosition, data, n);
        mPosition += n;
    }
    return n;
}

void NPBinaryStream::Skip(uint32_t length) {
    mPosition += std::min(length, mSize - mPosition);
}

uint64_t NPBinaryStream::Remaining() {
    return mSize - mPosition;
}
