/*
 * Moves bytes between callers and one fixed memory block through a single position shared by
 * reading and writing. Lengths are clamped to mSize - mPosition, which keeps mPosition at or below
 * mSize, so that unsigned subtraction cannot wrap. With 10 bytes and the position at 8, a request
 * for 4 moves 2.
 */
#include "NPBinaryStream.h"

#include <algorithm>
#include <cstring>

// Null data forces the size to 0, so the stream is at its end from the start.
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

char NPBinaryStream::ReadLine(std::string& line) {
    const uint32_t left = mSize - mPosition;
    if (left == 0) {
        line.clear();
        return 0;
    }
    const uint8_t* const from = mData + mPosition;
    uint32_t length = 0;
    while (length < left && from[length] != '\n' && from[length] != 0) {
        ++length;
    }
    line.assign(reinterpret_cast<const char*>(from), length);
    // An unterminated last line returns 0, as a zero terminator does, so only '\n' is
    // distinguishable.
    if (length == left) {
        mPosition = mSize;
        return 0;
    }
    // The terminator is read too.
    mPosition += length + 1;
    return static_cast<char>(from[length]);
}
