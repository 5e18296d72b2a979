#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "ConfigTable.h"

namespace HalvornGame {

/// Copies of a table's records by the id in their first 32-bit value; a later record with the
/// same id replaces the earlier one. T is the record's byte image.
template <typename T> class IdRecordMap {
public:
    void Load(const char* tableName) {
        ConfigTable::ForEachRecord(tableName, sizeof(T), [this](const uint8_t* record) {
            m_Records[ConfigTable::U32(record, 0)] = ConfigTable::Copy<T>(record);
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
