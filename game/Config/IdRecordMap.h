#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

#include "ConfigTable.h"

namespace HalvornGame {

/// Copies of a table's records by the id in their first 32-bit value; a later record with the
/// same id replaces the earlier one. T is the record's byte image.
template <typename T> class IdRecordMap {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");

public:
    void Load(const char* tableName) {
        ConfigTable::ForEachRecord(tableName, sizeof(T), [this](const uint8_t* record) {
            auto copy = std::make_unique<T>();
            std::memcpy(static_cast<void*>(copy.get()), record, sizeof(T));
            m_Records[ConfigTable::U32(record, 0)] = std::move(copy);
        });
    }
    /// The record with id, or null.
    const T* Get(uint32_t id) const {
        auto found = m_Records.find(id);
        return found != m_Records.end() ? found->second.get() : nullptr;
    }
    size_t Count() const { return m_Records.size(); }
    void Clear() { m_Records.clear(); }

private:
    std::map<uint32_t, std::unique_ptr<T>> m_Records;
};

} // namespace HalvornGame
