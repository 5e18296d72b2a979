#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ConfigTable.h"

namespace HalvornGame {

/// A model keeping a copy of every record of one table, read by index. T is the record's byte
/// image: its size is the table's record size.
template <typename T> class BaseVecModelTemplate {
public:
    virtual ~BaseVecModelTemplate() = default;

    /// Appends the table's records to those already held; a table of another record size, or
    /// without records, changes nothing.
    void Init(const char* tableName) {
        ConfigTable::ForEachRecord(tableName, sizeof(T), [this](const uint8_t* record) {
            m_vecInfo.push_back(ConfigTable::Copy<T>(record));
        });
    }

    /// The record at index, or null outside the records.
    const T* GetSectionInfo(int16_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_vecInfo.size() ? m_vecInfo[index].get() : nullptr;
    }
    size_t GetCount() const { return m_vecInfo.size(); }

protected:
    std::vector<std::unique_ptr<T>> m_vecInfo;
};

} // namespace HalvornGame
