#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BufferReader.h"
#include "DataHead.h"
#include "QuellDecodeException.h"
#include "QuellStructBase.h"

namespace analyticsvmr {

/// Reads tagged fields from a byte range it does not own. Fields are read in increasing tag order:
/// a reader passes over fields it does not know and leaves an absent optional field untouched.
/// Every problem throws QuellDecodeException; what was filled before stays filled.
class QuellInputStream {
public:
    /// Containers (structs, lists, maps) open at once; one more is a decode error, so that hostile
    /// input cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;
    /// Longest string the reader accepts.
    static constexpr uint32_t kMaxStringSize = 104857600;

    QuellInputStream() = default;
    QuellInputStream(const void* buffer, size_t length) { setBuffer(buffer, length); }

    /// Reads from the start of new bytes.
    void setBuffer(const void* buffer, size_t length);

    void read(int8_t& value, uint8_t tag, bool required);
    void read(int16_t& value, uint8_t tag, bool required);
    void read(int32_t& value, uint8_t tag, bool required);
    void read(int64_t& value, uint8_t tag, bool required);
    void read(float& value, uint8_t tag, bool required);
    void read(std::string& value, uint8_t tag, bool required);
    /// A byte array, or a list of int8 fields.
    void read(std::vector<uint8_t>& value, uint8_t tag, bool required);

    /// A list of exactly its count of elements, each read at tag 0.
    template <class T, class Alloc> void read(std::vector<T, Alloc>& value, uint8_t tag, bool required) {
        if (!enterField(tag, required, DataHead::kList, "vector")) {
            return;
        }
        DepthGuard guard(*this);
        const int32_t count = readCount();
        if (count < 0) {
            QuellDecodeException::throwSizeError("invalid size, tag: %d, type: %d, size: %d", tag,
                                                 DataHead::kList, count);
        }
        // Every element takes at least its one-byte head: a count the bytes left cannot hold fails
        // before anything is reserved, with the error its first missing element would give.
        if (static_cast<size_t>(count) > mReader.getLeft()) {
            throwMissing(0, IsInt8<T>::value);
        }
        value.clear();
        value.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            value.emplace_back();
            read(value.back(), 0, true);
        }
    }

    /// A map; the first value of a repeated key wins.
    template <class K, class V, class Compare, class Alloc>
    void read(std::map<K, V, Compare, Alloc>& value, uint8_t tag, bool required) {
        if (!enterField(tag, required, DataHead::kMap, "map")) {
            return;
        }
        DepthGuard guard(*this);
        const int32_t count = readCount();
        if (count < 0) {
            QuellDecodeException::throwSizeError("invalid map, tag: %d, size: %d", tag, count);
        }
        value.clear();
        for (int32_t i = 0; i < count; ++i) {
            std::pair<K, V> entry;
            read(entry.first, 0, true);
            read(entry.second, 1, true);
            value.insert(std::move(entry));
        }
    }

    /// A struct field: its `readFrom`, then past every field it did not read and its end.
    template <class T, std::enable_if_t<std::is_base_of<QuellStructBase, T>::value, int> = 0>
    void read(T& value, uint8_t tag, bool required) {
        if (!enterField(tag, required, DataHead::kStructBegin, "struct")) {
            return;
        }
        DepthGuard guard(*this);
        value.readFrom(*this);
        skipToStructEnd();
    }

    /// Moves forward to the head of the field with this tag, without consuming it; false when the
    /// current struct (or the buffer) ends first.
    bool skipToTag(uint8_t tag);
    /// Moves past the payload of a value of this type whose head is already consumed.
    void skipField(uint8_t type);
    /// Moves past the end of the current struct, over every field before it.
    void skipToStructEnd();

    BufferReader& getReader() { return mReader; }

private:
    template <class T> struct IsInt8 : std::is_same<T, int8_t> {};

    // Counts the containers open, for the nesting limit.
    class DepthGuard {
    public:
        explicit DepthGuard(QuellInputStream& stream);
        ~DepthGuard() { --mStream.mDepth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        QuellInputStream& mStream;
    };

    // Finds the field and consumes its head, which must be of the expected type (else the
    // mismatch message naming the reader by label); false when an optional field is absent.
    bool enterField(uint8_t tag, bool required, uint8_t expected, const char* label);
    // The head of a present field, consumed; false when an optional field is absent.
    bool takeHead(DataHead& head, uint8_t tag, bool required, bool int8Missing);
    // An element or entry count: the int32 field at tag 0.
    int32_t readCount();
    [[noreturn]] static void throwMissing(uint8_t tag, bool int8Missing);
    [[noreturn]] static void throwMismatch(const char* label, uint8_t tag, uint8_t type);
    template <class T>
    void readInteger(T& value, uint8_t tag, bool required, uint8_t widest, const char* label);
    void skipFields(int64_t count);

    BufferReader mReader;
    int mDepth = 0;
    // Set once the nesting limit is hit: that error must not be taken for an absent field.
    bool mTooDeep = false;
};

} // namespace analyticsvmr
