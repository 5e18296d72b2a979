#pragma once

#include "GameServerPeerCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace testpeers {

/// The fields of a request body in order, bounded by the bytes left: big-endian u32 and u64
/// values, texts as a u32 byte count (the text and its one NUL, at most the field's capacity)
/// followed by those bytes, and runs of bytes as they stand.
class PeerFieldReader {
public:
    PeerFieldReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool U32(uint32_t& value) {
        if (mSize - mPos < 4) {
            return false;
        }
        value = GameServerPeerCodec::GetU32(mData + mPos);
        mPos += 4;
        return true;
    }
    bool U64(uint64_t& value) {
        uint32_t high = 0, low = 0;
        if (!U32(high) || !U32(low)) {
            return false;
        }
        value = (uint64_t(high) << 32) | low;
        return true;
    }
    bool Text(std::string& text, uint32_t capacity) {
        uint32_t count = 0;
        if (!U32(count) || count == 0 || count > capacity || mSize - mPos < count) {
            return false;
        }
        const char* at = reinterpret_cast<const char*>(mData + mPos);
        if (std::memchr(at, '\0', count) != at + count - 1) {
            return false;
        }
        text.assign(at, count - 1);
        mPos += count;
        return true;
    }
    bool Take(size_t count, const uint8_t*& at) {
        if (mSize - mPos < count) {
            return false;
        }
        at = mData + mPos;
        mPos += count;
        return true;
    }
    bool AtEnd() const { return mPos == mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

} // namespace testpeers
