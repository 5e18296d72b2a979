/*
 * Keeps a byte stream in equal blocks, so growth adds blocks and leaves the bytes already written
 * in place. Reads and writes share one position: after writing, a caller must set it back to read
 * the same bytes. UselessClean drops the blocks behind the position, which shifts the offsets of
 * what remains.
 */
#include "NPBufferStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "r3aLog.h"

namespace HalvornGame {

NPBufferStream::NPBufferStream() {
    mChunks.push_back(std::make_unique<uint8_t[]>(kChunkSize));
}

NPBufferStream::~NPBufferStream() = default;

void NPBufferStream::setPosition(uint32_t position) {
    // A position past the end is ignored, which keeps mPosition <= mSize; the subtractions in
    // ReadBytes would wrap without it.
    if (position <= mSize) {
        mPosition = position;
    }
}

uint32_t NPBufferStream::ReadBytes(uint8_t* destination, uint32_t destinationOffset, uint32_t n) {
    uint32_t left = std::min(n, mSize - mPosition);
    uint8_t* out = destination + destinationOffset;
    while (left > 0) {
        uint32_t offset = mPosition % kChunkSize;
        // Stops at the block's end: 5 bytes starting 2 before a boundary are copied as 2, then 3.
        uint32_t step = std::min(left, kChunkSize - offset);
        std::memcpy(out, mChunks[mPosition / kChunkSize].get() + offset, step);
        out += step;
        mPosition += step;
        left -= step;
    }
    return mSize - mPosition;
}

void NPBufferStream::WriteBytes(const uint8_t* source, uint32_t sourceOffset, uint32_t n) {
    if (n == 0) {
        return;
    }
    if (n > std::numeric_limits<uint32_t>::max() - mPosition) {
        r3aLog("NPBufferStream: a write of %u bytes at %u would pass 4 GiB: dropped", n, mPosition);
        return;
    }
    mSize = std::max(mSize, mPosition + n);
    // The product is taken in 64 bits, since near 4 GiB the blocks' total could wrap in 32.
    while (static_cast<uint64_t>(mChunks.size()) * kChunkSize < mSize) {
        mChunks.push_back(std::make_unique<uint8_t[]>(kChunkSize));
    }
    const uint8_t* in = source + sourceOffset;
    uint32_t left = n;
    while (left > 0) {
        uint32_t offset = mPosition % kChunkSize;
        uint32_t step = std::min(left, kChunkSize - offset);
        std::memcpy(mChunks[mPosition / kChunkSize].get() + offset, in, step);
        in += step;
        mPosition += step;
        left -= step;
    }
}

void NPBufferStream::Clear() {
    mChunks.clear();
    mChunks.push_back(std::make_unique<uint8_t[]>(kChunkSize));
    mPosition = 0;
    mSize = 0;
}

void NPBufferStream::UselessClean() {
    size_t drop = mPosition / kChunkSize;
    if (drop == 0) {
        return;
    }
    if (drop >= mChunks.size()) {
        // Everything was read: the last block stays as the stream's one empty block.
        drop = mChunks.size() - 1;
        mChunks.erase(mChunks.begin(), mChunks.begin() + static_cast<std::ptrdiff_t>(drop));
        mPosition = 0;
        mSize = 0;
        return;
    }
    mChunks.erase(mChunks.begin(), mChunks.begin() + static_cast<std::ptrdiff_t>(drop));
    // Only whole blocks go, so the offset within the block stays: position 2 * kChunkSize + 5
    // becomes 5.
    mPosition -= static_cast<uint32_t>(drop) * kChunkSize;
    mSize -= static_cast<uint32_t>(drop) * kChunkSize;
}

} // namespace HalvornGame
