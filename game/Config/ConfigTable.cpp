#include "ConfigTable.h"

#include "SormBinLoader.h"
#include "r3aLog.h"

#include <cstring>

namespace HalvornGame {

int32_t ConfigTable::ForEachRecord(const char* name, size_t exactSize, size_t minSize, const Visit& visit) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return 0;
    }
    const int32_t count = loader->LoadFile(name, true);
    if (count < 1) {
        return 0;
    }
    const size_t size = static_cast<size_t>(loader->GetRecordSize());
    if ((exactSize != 0 && size != exactSize) || (exactSize == 0 && size < minSize)) {
        r3aLog("Table %s has %zu-byte records where %zu are expected; not used", name, size,
               exactSize != 0 ? exactSize : minSize);
        return 0;
    }
    int32_t visited = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = loader->GetUnitByIndex(i);
        if (record == nullptr) {
            break;
        }
        visit(record, size);
        ++visited;
    }
    return visited;
}

uint32_t ConfigTable::U32(const uint8_t* record, size_t offset) {
    const uint8_t* p = record + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string ConfigTable::Text(const uint8_t* record, size_t recordSize, size_t offset, size_t width) {
    if (offset >= recordSize) {
        return std::string();
    }
    const size_t room = recordSize - offset < width ? recordSize - offset : width;
    const char* start = reinterpret_cast<const char*>(record + offset);
    const void* nul = std::memchr(start, '\0', room);
    return std::string(start, nul != nullptr ? static_cast<const char*>(nul) - start : room);
}

} // namespace HalvornGame
