/*
 * Fills the inherited m_vecInfo with one difficulty table and lets it stand only when its count
 * and its sections pass the range checks. Load runs the same two steps at most twice, on the
 * updated table and then on the shipped one: ReadSections replaces the vector and returns the
 * table's full count, and TableFault judges that count and then the sections. An empty fault
 * string means acceptance throughout.
 */
#include "GameDifficultyModel.h"

#include "r3aLog.h"

namespace HalvornGame {

void GameDifficultyModel::Load(const char* tableName) {
    std::string fault = TableFault(ReadSections(tableName, ConfigSource::Updated));
    if (fault.empty()) {
        return;
    }
    r3aLog("GameDifficultyModel: %s refused: %s; its shipped copy is tried", tableName, fault.c_str());
    fault = TableFault(ReadSections(tableName, ConfigSource::Shipped));
    if (!fault.empty()) {
        r3aLog("GameDifficultyModel: shipped %s refused: %s", tableName, fault.c_str());
        m_vecInfo.clear();
    }
    r3aLog("GameDifficultyModel: %s: %zu sections kept", tableName, m_vecInfo.size());
}

std::string GameDifficultyModel::SectionFault(const DifficultyInfo& info) {
    const uint32_t speed = info.GetSpeed();
    // Both bounds are playable: 100 and 3000 pass, 99 and 3001 are refused.
    if (speed < DifficultyInfo::kMinSpeed || speed > DifficultyInfo::kMaxSpeed) {
        return "speed " + std::to_string(speed);
    }
    // Stages count from 1: the run keeps stage - 1, which a lower one would take below zero.
    if (info.GetStage() < 1) {
        return "stage " + std::to_string(info.GetStage());
    }
    return std::string();
}

size_t GameDifficultyModel::ReadSections(const char* tableName, ConfigSource source) {
    m_vecInfo.clear();
    size_t held = 0;
    // Sections past the playable ones are counted, not copied: the table is refused for them.
    ConfigTable::ForEachRecord(
        tableName, sizeof(DifficultyInfo),
        [this, &held](const uint8_t* record) {
            // The limit is 32768: a table of 32770 sections leaves 32768 in the vector and held at
            // 32770.
            if (++held <= kMaxSections) {
                m_vecInfo.push_back(ConfigTable::Copy<DifficultyInfo>(record));
            }
        },
        source);
    return held;
}

std::string GameDifficultyModel::TableFault(size_t held) const {
    // The vector's own size stops at the limit and cannot show an oversized table, so held must
    // come from the read that filled it.
    if (held > kMaxSections) {
        return std::to_string(held) + " sections, more than " + std::to_string(kMaxSections);
    }
    for (size_t section = 0; section < m_vecInfo.size(); ++section) {
        const std::string fault = SectionFault(*m_vecInfo[section]);
        if (!fault.empty()) {
            return fault + " in section " + std::to_string(section);
        }
    }
    return std::string();
}

} // namespace HalvornGame
