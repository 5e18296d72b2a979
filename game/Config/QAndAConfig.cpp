/*
 * Fills the text list from a table of fixed-size records, filtering by value and platform tag.
 */
#include "QAndAConfig.h"

#include "ConfigTable.h"
#include "GameStrDef.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

// Record: a 32-bit value, a 10-byte platform tag, then the text field.
constexpr size_t kTagAt = 4;
constexpr size_t kTagBytes = 10;
constexpr size_t kTextAt = kTagAt + kTagBytes;
constexpr size_t kRecordSize = 512;

} // namespace

bool QAndAConfig::LoadCfg() {
    // Cleared before loading, so a failed reload leaves the list empty rather than stale.
    m_Texts.clear();
    const int32_t records =
        ConfigTable::ForEachRecord(GameStrDef::QANDA_TEXT_INFO, kRecordSize, [this](const uint8_t* r) {
            if (ConfigTable::I32(r, 0) == -1 || ConfigTable::Text(r, kTagAt, kTagBytes) == "android") {
                return;
            }
            // The text takes the rest of the record: 512 - 14 = 498 bytes.
            m_Texts.push_back(StrUtils::TableText(ConfigTable::Text(r, kTextAt, kRecordSize - kTextAt)));
        });
    return records > 0;
}

} // namespace HalvornGame
