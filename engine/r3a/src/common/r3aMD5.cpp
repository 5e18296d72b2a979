/*
 * Computes the 16-byte MD5 digest of a buffer in one call. r3aMD5 runs Transform over the whole
 * 64-byte blocks straight from the input, then over one or two padded blocks built on the stack,
 * and stores the four state words little-endian. The running state is a local Md5State, so calls
 * share only constant tables.
 */
#include "r3aHash.h"

#include <cstring>

namespace {

struct Md5State {
    uint32_t a = 0x67452301u;
    uint32_t b = 0xefcdab89u;
    uint32_t c = 0x98badcfeu;
    uint32_t d = 0x10325476u;
};

constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation for each step; every run of 16 steps repeats its own four amounts. They lie between 4
// and 23, within what RotateLeft accepts.
constexpr int kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void Transform(Md5State& s, const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        const unsigned char* p = block + 4 * i;
        // Built byte by byte, so neither the alignment of block nor the byte order of the host
        // matters.
        x[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    uint32_t a = s.a;
    uint32_t b = s.b;
    uint32_t c = s.c;
    uint32_t d = s.d;
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each run of 16 steps uses all 16 words once, in its own order: step 16 reads word (5 *
        // 16 + 1) % 16 = 1, step 17 word 6.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t next = b + RotateLeft(a + f + kT[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the state from before the block, rather than replacing it, chains the blocks
    // together.
    s.a += a;
    s.b += b;
    s.c += c;
    s.d += d;
}

void StoreLE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

extern "C" void r3aMD5(const unsigned char* data, uint32_t length, unsigned char* digest) {
    if (digest == nullptr) {
        return;
    }
    // Null data gives the digest of empty input, whatever length says.
    if (data == nullptr) {
        length = 0;
    }
    Md5State s;
    uint32_t done = 0;
    // done never exceeds length, so the subtraction is exact; comparing done + 64 with length
    // could wrap for lengths near the 32-bit limit.
    while (length - done >= 64) {
        Transform(s, data + done);
        done += 64;
    }
    // The tail, the 0x80 marker, zero padding and the bit length (64-bit little-endian) fill
    // one or two final blocks.
    unsigned char tail[128] = {};
    uint32_t rest = length - done;
    if (rest > 0) {
        memcpy(tail, data + done, rest);
    }
    tail[rest] = 0x80;
    // The marker takes 1 byte and the length 8, so 55 tail bytes just fit one block (55 + 1 + 8 =
    // 64) and 56 need a second.
    size_t tailBlocks = rest < 56 ? 1 : 2;
    // Widened before multiplying, since from 512 MiB on the bit count no longer fits 32 bits.
    uint64_t bits = static_cast<uint64_t>(length) * 8;
    unsigned char* lengthField = tail + tailBlocks * 64 - 8;
    StoreLE32(lengthField, static_cast<uint32_t>(bits));
    StoreLE32(lengthField + 4, static_cast<uint32_t>(bits >> 32));
    for (size_t i = 0; i < tailBlocks; ++i) {
        Transform(s, tail + 64 * i);
    }
    StoreLE32(digest, s.a);
    StoreLE32(digest + 4, s.b);
    StoreLE32(digest + 8, s.c);
    StoreLE32(digest + 12, s.d);
}
