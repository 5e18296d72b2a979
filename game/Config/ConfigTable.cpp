/*
 * Walks a table's records through the shared loader and picks single fields out of their bytes.
 * The visitor gets a pointer to the loader's record, so it must copy what it wants to keep.
 */
#include "ConfigTable.h"

#include "SormBinLoader.h"
#include "SormTableFormat.h"

namespace HalvornGame {

int32_t ConfigTable::ForEachRecord(const char* name, size_t recordSize, const Visit& visit,
                                   ConfigSource source) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return 0;
    }
    const int32_t count = source == ConfigSource::Updated ? loader->LoadFile(name, true, recordSize)
                                                          : loader->LoadShippedFile(name, recordSize);
    int32_t visited = 0;
    for (int32_t i = 0; i < count; ++i) {
        const void* record = loader->GetUnitByIndex(i);
        // A null record ends the walk early: with a count of 5 and null at index 3, the result is
        // 3.
        if (record == nullptr) {
            break;
        }
        visit(static_cast<const uint8_t*>(record));
        ++visited;
    }
    return visited;
}

// The caller keeps offset + 4 within the record. The bytes FF FF FF FF give 4294967295 here and -1
// through I32.
uint32_t ConfigTable::U32(const uint8_t* record, size_t offset) {
    return static_cast<uint32_t>(SormTable::GetLE32(record + offset));
}

std::string ConfigTable::Text(const uint8_t* record, size_t offset, size_t width) {
    return SormBinLoader::FieldText(reinterpret_cast<const char*>(record + offset), width);
}

} // namespace HalvornGame
