#include "QAndAConfig.h"

#include "ConfigTable.h"
#include "GameStrDef.h"

namespace HalvornGame {

namespace {

// Record: a 32-bit value, a 10-byte platform tag, then the text to the record's end.
constexpr size_t kTagAt = 4;
constexpr size_t kTagBytes = 10;
constexpr size_t kTextAt = kTagAt + kTagBytes;

} // namespace

bool QAndAConfig::LoadCfg() {
    m_Texts.clear();
    const int32_t records = ConfigTable::ForEachRecord(
        GameStrDef::QANDA_TEXT_INFO, 0, kTextAt + 1, [this](const uint8_t* r, size_t size) {
            if (ConfigTable::I32(r, 0) == -1 || ConfigTable::Text(r, size, kTagAt, kTagBytes) == "android") {
                return;
            }
            m_Texts.push_back(ConfigTable::Text(r, size, kTextAt, size - kTextAt));
        });
    return records > 0;
}

} // namespace HalvornGame
