#pragma once

#include <cstdint>

/// 64-bit MurmurHash (the two-lane 32-bit variant, MurmurHash64B) of length bytes of key. The
/// seed fills only the low half of the 64-bit seed. The update index and file-name checks use
/// seed 0xC0DE; the value is stable across platforms (words are read little-endian).
extern "C" uint64_t r3aMurmurHash64(const void* key, int32_t length, uint32_t seed);

/// Writes the 16-byte MD5 digest (raw bytes, not text) of length bytes of data.
extern "C" void r3aMD5(const unsigned char* data, uint32_t length, unsigned char* digest);
