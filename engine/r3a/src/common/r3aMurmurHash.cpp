/*
 * Hashes a byte range to 64 bits with 32-bit arithmetic, following MurmurHash64B. Two halves take
 * alternate little-endian words, the last 1 to 3 bytes go into h2, and the closing steps mix each
 * half into the other. No state is kept, so equal bytes, length and seed give equal results on any
 * host.
 */
#include "r3aHash.h"

#include <cstddef>

namespace {

constexpr uint32_t kM = 0x5bd1e995u;
constexpr int kR = 24;

uint32_t LoadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Mix(uint32_t k) {
    k *= kM;
    k ^= k >> kR;
    k *= kM;
    return k;
}

} // namespace

extern "C" uint64_t r3aMurmurHash64(const void* key, int32_t length, uint32_t seed) {
    const auto* data = static_cast<const unsigned char*>(key);
    // A negative length hashes nothing but still enters the seed as the caller's value did.
    size_t remaining = length > 0 && data != nullptr ? static_cast<size_t>(length) : 0;
    uint32_t h1 = seed ^ static_cast<uint32_t>(length);
    uint32_t h2 = 0;

    while (remaining >= 8) {
        h1 = (h1 * kM) ^ Mix(LoadLE32(data));
        h2 = (h2 * kM) ^ Mix(LoadLE32(data + 4));
        data += 8;
        remaining -= 8;
    }
    // At most 7 bytes are left here, so one more word leaves 0 to 3 for the switch. A length of 15
    // goes as 8 + 4 + 3.
    if (remaining >= 4) {
        h1 = (h1 * kM) ^ Mix(LoadLE32(data));
        data += 4;
        remaining -= 4;
    }
    switch (remaining) {
        case 3:
            h2 ^= static_cast<uint32_t>(data[2]) << 16;
            [[fallthrough]];
        case 2:
            h2 ^= static_cast<uint32_t>(data[1]) << 8;
            [[fallthrough]];
        case 1:
            h2 ^= data[0];
            h2 *= kM;
            break;
        default:
            break;
    }

    h1 ^= h2 >> 18;
    h1 *= kM;
    h2 ^= h1 >> 22;
    h2 *= kM;
    h1 ^= h2 >> 17;
    h1 *= kM;
    h2 ^= h1 >> 19;
    h2 *= kM;
    return static_cast<uint64_t>(h1) << 32 | h2;
}
