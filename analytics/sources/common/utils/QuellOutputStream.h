#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "BufferWriter.h"
#include "DataHead.h"
#include "QuellStructBase.h"

namespace analyticsvmr {

/// Writes tagged fields into its own growing buffer. A value type made on the stack for one
/// operation; `reset` empties it for reuse. Integers are narrowed to the shortest form that holds
/// them, whatever their declared width.
class QuellOutputStream {
public:
    /// Longest string the writer sends; a longer one throws and writes nothing.
    static constexpr size_t kMaxStringSize = 104857600;

    void write(int8_t value, uint8_t tag);
    void write(int16_t value, uint8_t tag);
    void write(int32_t value, uint8_t tag);
    void write(int64_t value, uint8_t tag);
    /// Always the full 4 bytes, 0.0 included.
    void write(float value, uint8_t tag);
    void write(const std::string& value, uint8_t tag);
    /// A byte array: its bytes in one block.
    void write(const std::vector<uint8_t>& value, uint8_t tag);

    /// A list: the count, then every element at tag 0.
    template <class T, class Alloc> void write(const std::vector<T, Alloc>& value, uint8_t tag) {
        DataHead::writeTo(mWriter, DataHead::kList, tag);
        write(static_cast<int32_t>(value.size()), 0);
        for (const auto& element : value) {
            write(element, 0);
        }
    }

    /// A map: the count, then each key at tag 0 and its value at tag 1, in ascending key order.
    template <class K, class V, class Compare, class Alloc>
    void write(const std::map<K, V, Compare, Alloc>& value, uint8_t tag) {
        DataHead::writeTo(mWriter, DataHead::kMap, tag);
        write(static_cast<int32_t>(value.size()), 0);
        for (const auto& entry : value) {
            write(entry.first, 0);
            write(entry.second, 1);
        }
    }

    /// A struct as a field: begin, its fields, end.
    template <class T, std::enable_if_t<std::is_base_of<QuellStructBase, T>::value, int> = 0>
    void write(const T& value, uint8_t tag) {
        DataHead::writeTo(mWriter, DataHead::kStructBegin, tag);
        value.writeTo(*this);
        mWriter.writeByte(DataHead::kStructEnd);
    }

    /// The written bytes (null before the first write) and their count.
    const uint8_t* getBuffer() const { return mWriter.getBuffer(); }
    size_t getLength() const { return mWriter.getLength(); }
    /// A copy of the written bytes.
    std::vector<uint8_t> getBytes() const;
    /// Empties the stream for the next value, keeping its array.
    void reset() { mWriter.reset(); }

    BufferWriter& getWriter() { return mWriter; }

private:
    BufferWriter mWriter;
};

} // namespace analyticsvmr
