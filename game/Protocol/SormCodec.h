#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "SormDefs.h"
#include "SormReadBuf.h"
#include "SormWriteBuf.h"

/// The steps the generated message records are made of: one helper per kind of field, so that a
/// record's pack or unpack is a list of one-line calls and every rule lives here once.
namespace vorl2_sorm {
namespace codec {

/// Cut 0 stands for the record's own version, and no peer can ask for a newer one.
inline uint32_t EffectiveCut(uint32_t cutVer, uint32_t current) {
    return cutVer == 0 || cutVer > current ? current : cutVer;
}

// Numbers: signed values travel as the unsigned ones of their width, a float as its bit pattern.
template <class T>
std::enable_if_t<std::is_arithmetic<T>::value, int32_t> Pack(SormWriteBuf& buf, T& value, uint32_t) {
    if constexpr (std::is_floating_point<T>::value) {
        static_assert(sizeof(T) == 4, "only single-precision floats travel");
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return buf.writeUInt32(bits);
    } else {
        using U = std::make_unsigned_t<T>;
        const U bits = static_cast<U>(value);
        if constexpr (sizeof(T) == 1) {
            return buf.writeUInt8(bits);
        } else if constexpr (sizeof(T) == 2) {
            return buf.writeUInt16(bits);
        } else if constexpr (sizeof(T) == 4) {
            return buf.writeUInt32(bits);
        } else {
            return buf.writeUInt64(bits);
        }
    }
}

template <class T>
std::enable_if_t<std::is_arithmetic<T>::value, int32_t> Unpack(SormReadBuf& buf, T& value, uint32_t) {
    if constexpr (std::is_floating_point<T>::value) {
        uint32_t bits = 0;
        const int32_t r = buf.readUInt32(bits);
        if (r == kSormOk) {
            std::memcpy(&value, &bits, sizeof(value));
        }
        return r;
    } else {
        std::make_unsigned_t<T> bits = 0;
        int32_t r;
        if constexpr (sizeof(T) == 1) {
            r = buf.readUInt8(bits);
        } else if constexpr (sizeof(T) == 2) {
            r = buf.readUInt16(bits);
        } else if constexpr (sizeof(T) == 4) {
            r = buf.readUInt32(bits);
        } else {
            r = buf.readUInt64(bits);
        }
        if (r == kSormOk) {
            value = static_cast<T>(bits);
        }
        return r;
    }
}

// Strings: a field of N bytes, its NUL included.
template <size_t N> int32_t Pack(SormWriteBuf& buf, char (&text)[N], uint32_t) {
    return buf.writeString(text, N);
}
template <size_t N> int32_t Unpack(SormReadBuf& buf, char (&text)[N], uint32_t) {
    return buf.readString(text, N);
}

// Nested records.
template <class R> auto Pack(SormWriteBuf& buf, R& record, uint32_t cut) -> decltype(record.pack(buf, cut)) {
    return record.pack(buf, cut);
}
template <class R>
auto Unpack(SormReadBuf& buf, R& record, uint32_t cut) -> decltype(record.unpack(buf, cut)) {
    return record.unpack(buf, cut);
}

/// A count governs its arrays only within their capacity; it is checked before any element moves.
template <class C> int32_t CheckCount(C count, size_t capacity) {
    if constexpr (std::is_signed<C>::value) {
        if (count < 0) {
            return kSormNegativeCount;
        }
    }
    return static_cast<uint64_t>(count) > capacity ? kSormCountTooLarge : kSormOk;
}

// The first count elements of an array; bytes move as one block.
template <class T, size_t M>
int32_t PackElements(SormWriteBuf& buf, T (&items)[M], size_t count, uint32_t cut) {
    if constexpr (std::is_arithmetic<T>::value && sizeof(T) == 1) {
        return buf.writeBytes(items, static_cast<uint32_t>(count));
    } else {
        for (size_t i = 0; i < count; ++i) {
            if (const int32_t r = Pack(buf, items[i], cut)) {
                return r;
            }
        }
        return kSormOk;
    }
}
template <class T, size_t M>
int32_t UnpackElements(SormReadBuf& buf, T (&items)[M], size_t count, uint32_t cut) {
    if constexpr (std::is_arithmetic<T>::value && sizeof(T) == 1) {
        return buf.readBytes(items, static_cast<uint32_t>(count));
    } else {
        for (size_t i = 0; i < count; ++i) {
            if (const int32_t r = Unpack(buf, items[i], cut)) {
                return r;
            }
        }
        return kSormOk;
    }
}

template <class T, size_t M, class C>
int32_t PackArray(SormWriteBuf& buf, T (&items)[M], C count, uint32_t cut) {
    if (const int32_t r = CheckCount(count, M)) {
        return r;
    }
    return PackElements(buf, items, static_cast<size_t>(count), cut);
}
template <class T, size_t M, class C>
int32_t UnpackArray(SormReadBuf& buf, T (&items)[M], C count, uint32_t cut) {
    if (const int32_t r = CheckCount(count, M)) {
        return r;
    }
    return UnpackElements(buf, items, static_cast<size_t>(count), cut);
}

/// A union read inside a record takes its member from a selector just read, so the member is set
/// up for that selector first: fields the cut skips then show their defaults, not stale bytes.
template <class U> int32_t UnpackUnion(U& value, int64_t selector, SormReadBuf& buf, uint32_t cut) {
    value.construct(selector);
    return value.unpack(selector, buf, cut);
}

// Construct steps.
template <class T> std::enable_if_t<std::is_arithmetic<T>::value, int32_t> ConstructMember(T& value) {
    value = 0;
    return kSormOk;
}
template <class R> auto ConstructMember(R& record) -> decltype(record.construct()) {
    return record.construct();
}
/// A member the cut leaves off the wire reads as zeroed storage.
template <class T> int32_t ZeroMember(T& member) {
    std::memset(static_cast<void*>(&member), 0, sizeof(member));
    return kSormOk;
}
template <class R, size_t M> void ConstructEach(R (&items)[M]) {
    for (R& item : items) {
        item.construct();
    }
}
template <class T, class V> std::enable_if_t<std::is_arithmetic<T>::value> SetDefault(T& value, V def) {
    value = static_cast<T>(def);
}
template <class T, size_t M, class V> void SetDefault(T (&items)[M], V def) {
    for (T& item : items) {
        SetDefault(item, def);
    }
}
template <size_t N> void SetText(char (&text)[N], const char* def) {
    std::memset(text, 0, N);
    std::memcpy(text, def, std::min(std::strlen(def), N - 1));
}
template <size_t N, size_t M> void SetText(char (&texts)[M][N], const char* def) {
    for (auto& text : texts) {
        SetText(text, def);
    }
}

/// Runs a pack over memory the caller keeps; *used gets the bytes written whatever the result.
template <class Op> int32_t PackRaw(uint8_t* buffer, uint32_t size, uint32_t* used, Op op) {
    if (buffer == nullptr) {
        return kSormNullBuffer;
    }
    SormWriteBuf buf(buffer, size);
    const int32_t r = op(buf);
    if (used != nullptr) {
        *used = buf.getPosition();
    }
    return r;
}
/// Runs an unpack over memory the caller keeps; *used gets the bytes consumed whatever the result.
template <class Op> int32_t UnpackRaw(const uint8_t* buffer, uint32_t size, uint32_t* used, Op op) {
    if (buffer == nullptr) {
        return kSormNullBuffer;
    }
    SormReadBuf buf(buffer, size);
    const int32_t r = op(buf);
    if (used != nullptr) {
        *used = buf.getPosition();
    }
    return r;
}

} // namespace codec
} // namespace vorl2_sorm
