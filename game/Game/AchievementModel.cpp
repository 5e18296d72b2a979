/*
 * Turns the rows of the achievement table into descriptions, looks up descriptions and player data
 * by id, and builds the texts, icon names and title keys shown for them. The constructor runs
 * Init, which passes each row through Decode into mDescs. The text helpers are static and work on
 * a description the caller has looked up, so they need no model instance.
 */
#include "AchievementModel.h"

#include "GameStrDef.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

// Field offsets and widths of the description record.
constexpr size_t kAchieveLevelsAt = 5;
// The fields lie back to back: five 4-byte level values fill bytes 5 to 24, the name 25 to 152,
// and so on up to the icon text, whose 64 bytes from 409 end at 473, the record size. Changing one
// width shifts every offset after it.
constexpr size_t kAchieveNameAt = 25;
constexpr size_t kAchieveNameBytes = 128;
constexpr size_t kAchieveValueAt = 153;
constexpr size_t kAchieveLockedAt = 217;
constexpr size_t kAchieveShortTextBytes = 64;
constexpr size_t kAchieveNextAt = 281;
constexpr size_t kAchieveNextBytes = 128;
constexpr size_t kAchieveIconAt = 409;

std::string AchieveField(const uint8_t* bytes, size_t at, size_t width) {
    return SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + at), width);
}

} // namespace

AchieveItemDesc AchieveItemDesc::Decode(const uint8_t* bytes) {
    AchieveItemDesc desc;
    desc.id = SormTable::GetLE32(bytes);
    desc.reserved = bytes[4];
    for (int32_t i = 0; i < kLevelSlots; ++i) {
        desc.levelValues[i] = static_cast<uint32_t>(SormTable::GetLE32(bytes + kAchieveLevelsAt + 4 * i));
    }
    desc.name = AchieveField(bytes, kAchieveNameAt, kAchieveNameBytes);
    desc.valueText = AchieveField(bytes, kAchieveValueAt, kAchieveShortTextBytes);
    desc.lockedText = AchieveField(bytes, kAchieveLockedAt, kAchieveShortTextBytes);
    desc.nextLevelText = AchieveField(bytes, kAchieveNextAt, kAchieveNextBytes);
    desc.iconBase = AchieveField(bytes, kAchieveIconAt, kAchieveShortTextBytes);
    return desc;
}

AchievementModel::AchievementModel() {
    Init();
}

void AchievementModel::Init() {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    // Without a loader the count is -1, and the loop below does not run.
    const int32_t count = loader != nullptr ? loader->LoadFile(GameStrDef::ACHIEVEMENT_DESC_INFO, true,
                                                               AchieveItemDesc::kRecordSize)
                                            : -1;
    for (int32_t i = 0; i < count; ++i) {
        const auto* row = static_cast<const uint8_t*>(loader->GetUnitByIndex(i));
        // Rows decoded before the gap stay in the map.
        if (row == nullptr) {
            break;
        }
        AchieveItemDesc desc = AchieveItemDesc::Decode(row);
        // The first row of an id keeps its place.
        mDescs.emplace(desc.id, std::move(desc));
    }
    // The pet lists alone are emptied; the players' achievements and the newly reached ones
    // outlast another Init.
    mPlayerPets.clear();
}

// The pointer leads into a map node, so descriptions added later do not invalidate it.
const AchieveItemDesc* AchievementModel::GetAchieveItemDesc(AchievementID id) const {
    auto it = mDescs.find(id);
    return it != mDescs.end() ? &it->second : nullptr;
}

AchievementData* AchievementModel::GetAchievementData(const std::string& openId) {
    auto it = mPlayerAchievements.find(openId);
    return it != mPlayerAchievements.end() ? &it->second : nullptr;
}

const AchievementData* AchievementModel::GetAchievementData(const std::string& openId) const {
    auto it = mPlayerAchievements.find(openId);
    return it != mPlayerAchievements.end() ? &it->second : nullptr;
}

// A stored value of 0 looks the same as an unknown player or achievement; callers that must tell
// them apart use GetAchievementData.
uint32_t AchievementModel::GetAchievementValue(const std::string& openId, AchievementID id) const {
    const AchievementData* data = GetAchievementData(openId);
    if (data == nullptr) {
        return 0;
    }
    auto it = data->find(id);
    return it != data->end() ? it->second.value : 0;
}

std::string AchievementModel::FormatText(const std::string& format, uint32_t value, size_t limit) {
    return TextFormat::Format(format, limit, value);
}

std::string AchievementModel::GetValueText(const AchieveItemDesc& desc, uint32_t value) {
    return FormatText(desc.valueText, value);
}

std::string AchievementModel::GetLockedText(const AchieveItemDesc& desc) {
    // Entry 1 is the bronze threshold, the first one a locked achievement has to reach.
    return FormatText(desc.lockedText, desc.levelValues[1]);
}

std::string AchievementModel::GetNextLevelText(const AchieveItemDesc& desc, int32_t level) {
    // A level out of range (the server's number) has no next threshold rather than one read
    // past the thresholds.
    if (level < 0 || level >= AchieveItemDesc::kMaxLevel) {
        return std::string();
    }
    // Level 0 reads entry 1 and level 3 reads entry 4, the last one. Level 4 has returned above,
    // as entry 5 would lie outside the array.
    return FormatText(desc.nextLevelText, desc.levelValues[level + 1]);
}

// The level is appended unchecked: a base of "medal_" with level 2 gives "medal_2", and level 0
// gives "medal_0".
std::string AchievementModel::GetIconName(const AchieveItemDesc& desc, int32_t level) {
    return desc.iconBase + std::to_string(level);
}

std::string AchievementModel::GetTitleKey(const AchievementItem& item) {
    static constexpr const char* kMedalKeys[] = {"TEXT_Bronze_Medal", "TEXT_Silver_Medal", "TEXT_Gold_Medal",
                                                 "TEXT_Diamond_Medal"};
    // Tested before the level, so a cumulative item gets its title whatever its level holds.
    if (item.kind == 0) {
        return "TEXT_Cumulative_Achievement";
    }
    if (item.level < 1 || item.level > AchieveItemDesc::kMaxLevel) {
        return std::string();
    }
    // Levels start at 1 and the array at 0: level 1 is bronze at index 0, level 4 diamond at index
    // 3. A higher kMaxLevel needs another key here.
    return kMedalKeys[item.level - 1];
}

} // namespace HalvornGame
