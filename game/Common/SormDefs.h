#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// Result codes and byte order shared by the bounded Sorm buffers and the records built on them.
namespace vorl2_sorm {

/// Every buffer operation returns kSormOk or one of these negative codes; the message records pass
/// them on unchanged, so the values are part of the protocol code's contract.
enum SormResult : int32_t {
    kSormOk = 0,
    kSormNoRoom = -1,        // not enough room to write
    kSormNoData = -2,        // not enough bytes left to read
    kSormStringTooLong = -3, // string longer than its field's limit
    kSormStringEmpty = -4,   // string of length 0
    kSormStringBadEnd = -5,  // string length and terminator disagree
    kSormNegativeCount = -6, // a signed array count below 0
    kSormCountTooLarge = -7, // an array count above the array's capacity
    kSormNullPointer = -8,   // null source or destination pointer
    kSormCutBelowBase = -9,  // record packed or unpacked for a version older than the record
    kSormNullBuffer = -19,   // raw-memory pack or unpack given no memory
};

namespace detail {

// The wire is big-endian whatever the host is. Swapping is its own inverse, so one function serves
// both directions; the copies through memcpy keep unaligned access defined and compile to one load
// or store plus a byte swap.
template <class T> inline T BigEndianSwap(T v) {
    static_assert(std::is_unsigned<T>::value, "wire integers are handled as unsigned");
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (sizeof(T) == 2) {
        v = __builtin_bswap16(v);
    } else if constexpr (sizeof(T) == 4) {
        v = __builtin_bswap32(v);
    } else if constexpr (sizeof(T) == 8) {
        v = __builtin_bswap64(v);
    }
#endif
    return v;
}

template <class T> inline T LoadBigEndian(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return BigEndianSwap(v);
}

template <class T> inline void StoreBigEndian(uint8_t* p, T v) {
    v = BigEndianSwap(v);
    std::memcpy(p, &v, sizeof(T));
}

// Position and length of either buffer. Every bound is checked by subtraction from the length, so
// no count or offset from the wire can wrap around.
struct SormCursor {
    uint32_t position = 0;
    uint32_t length = 0;

    void checkInvariant() const { assert(position <= length && "position <= length"); }
    uint32_t left() const {
        checkInvariant();
        return length - position;
    }
    bool fitsAt(uint32_t offset, uint32_t count) const {
        checkInvariant();
        return offset <= length && length - offset >= count;
    }
    /// Moves to an absolute offset within the length; failCode (and no move) past it.
    int32_t moveTo(uint32_t offset, int32_t failCode) {
        if (!fitsAt(offset, 0)) {
            return failCode;
        }
        position = offset;
        return kSormOk;
    }
};

} // namespace detail

} // namespace vorl2_sorm
