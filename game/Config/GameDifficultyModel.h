#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseVecModelTemplate.h"

namespace HalvornGame {

/// A difficulty section of the run: the table's 909-byte record, packed and little-endian, read
/// field by field so that no struct layout is assumed.
struct DifficultyInfo {
    static constexpr size_t kDistanceOffset = 0;
    static constexpr size_t kBgChangeOffset = 4;
    static constexpr size_t kSpeedOffset = 5;
    static constexpr size_t kLevelNamesOffset = 9;
    static constexpr size_t kLevelWeightsOffset = 393;
    static constexpr size_t kListWidth = 384;
    static constexpr size_t kStageOffset = 777;
    static constexpr size_t kFlyStarTypesOffset = 781;
    static constexpr size_t kFlyStarWeightsOffset = 845;
    static constexpr size_t kFlyStarWidth = 64;
    // Run speeds a section may set: a run at 0 never moves, and far beyond the fastest shipped
    // section the courses stream faster than they can be played.
    static constexpr uint32_t kMinSpeed = 100;
    static constexpr uint32_t kMaxSpeed = 3000;

    uint8_t bytes[909];

    int32_t GetDistance() const { return ConfigTable::I32(bytes, kDistanceOffset); }
    /// The background changes when the section ends, and its course counts towards the theme switch.
    bool GetBgChange() const { return bytes[kBgChangeOffset] != 0; }
    uint32_t GetSpeed() const { return ConfigTable::U32(bytes, kSpeedOffset); }
    /// ';'-separated course names, and their weights in the same order.
    std::string GetLevelNames() const { return ConfigTable::Text(bytes, kLevelNamesOffset, kListWidth); }
    std::string GetLevelWeights() const { return ConfigTable::Text(bytes, kLevelWeightsOffset, kListWidth); }
    int32_t GetStage() const { return ConfigTable::I32(bytes, kStageOffset); }
    /// ';'-separated fly-star kinds (0 to 14), and their weights in the same order.
    std::string GetFlyStarTypes() const {
        return ConfigTable::Text(bytes, kFlyStarTypesOffset, kFlyStarWidth);
    }
    std::string GetFlyStarWeights() const {
        return ConfigTable::Text(bytes, kFlyStarWeightsOffset, kFlyStarWidth);
    }
};
static_assert(sizeof(DifficultyInfo) == 909, "the table's record size");

/// One difficulty table; the configuration center loads the normal and the advanced one.
class GameDifficultyModel : public BaseVecModelTemplate<DifficultyInfo> {
public:
    /// Sections are indexed by 16-bit numbers, so no more can be played.
    static constexpr size_t kMaxSections = static_cast<size_t>(INT16_MAX) + 1;

    /// Loads the table in place of the sections held. A table with more sections than can be
    /// played, or with a section's speed or stage out of range, is refused with a log line and its
    /// shipped copy loaded instead; when that is refused too, no section is kept.
    void Load(const char* tableName);

    /// Why the section cannot be played, or "" when it can.
    static std::string SectionFault(const DifficultyInfo& info);

private:
    /// Reads the table's sections (at most kMaxSections); returns how many it holds.
    size_t ReadSections(const char* tableName, ConfigSource source);
    /// Why the sections read cannot be played, or "" when they can.
    std::string TableFault(size_t held) const;
};

} // namespace HalvornGame
