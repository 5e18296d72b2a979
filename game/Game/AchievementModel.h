#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace HalvornGame {

using AchievementID = int32_t;

// One achievement's description ("AchieveItemDesc.bin", 473-byte records, no padding). The texts
// are table data: the three numbered ones are printf formats taking one integer and go through
// the checked formatter only.
struct AchieveItemDesc {
    static constexpr size_t kRecordSize = 473;
    // Entry i is the value of medal level i (1 bronze .. 4 diamond); entry 0 has no reader.
    static constexpr int32_t kLevelSlots = 5;
    static constexpr int32_t kMaxLevel = 4;

    AchievementID id = 0;
    uint8_t reserved = 0;
    uint32_t levelValues[kLevelSlots] = {};
    std::string name;
    std::string valueText;     // the player's current value
    std::string lockedText;    // the level-1 threshold
    std::string nextLevelText; // the threshold of the level after the current one
    std::string iconBase;      // + decimal medal level = the icon's frame name

    // A record's fields (little-endian; each text up to its first NUL, never past its width).
    static AchieveItemDesc Decode(const uint8_t* bytes);
};

// One player's state of one achievement.
struct AchievementItem {
    AchievementID id = 0;
    uint32_t kind = 0; // 0 cumulative (no medals); else a medal achievement
    uint32_t value = 0;
    int32_t level = 0;   // medal level, 0 while none is earned
    bool hidden = false; // the player hides the value from others
};

// One player's achievements by id.
using AchievementData = std::map<AchievementID, AchievementItem>;

// What the game knows about achievements: the descriptions, the achievements of every player
// whose data arrived (by open id), the own newly reached ones the settlement announces, and the
// pet lists of players whose card was opened.
class AchievementModel {
public:
    // The kind whose level rises are announced after a run.
    static constexpr uint32_t kKindAnnounced = 1;
    // Formatted achievement texts are cut to this many bytes.
    static constexpr size_t kMaxTextBytes = 255;

    AchievementModel();

    // Loads the descriptions; a missing or rejected table leaves none.
    void Init();

    const AchieveItemDesc* GetAchieveItemDesc(AchievementID id) const;
    // Null when nothing arrived for that player; never creates an entry.
    AchievementData* GetAchievementData(const std::string& openId);
    const AchievementData* GetAchievementData(const std::string& openId) const;
    // 0 for an unknown player or achievement.
    uint32_t GetAchievementValue(const std::string& openId, AchievementID id) const;
    // That player's achievements, made empty when none arrived before.
    AchievementData& AddAchievementData(const std::string& openId) { return mPlayerAchievements[openId]; }
    // That player's pet type ids; an empty list is made on first use.
    std::vector<uint32_t>& GetPlayerPetVec(const std::string& openId) { return mPlayerPets[openId]; }
    // Read and emptied by the settlement page.
    std::vector<AchievementItem>& GetNewAchieveVec() { return mNewAchieves; }

    // The table's printf text filled with one integer; a text that does not take one is shown
    // as it stands.
    static std::string FormatText(const std::string& format, uint32_t value, size_t limit = kMaxTextBytes);
    static std::string GetValueText(const AchieveItemDesc& desc, uint32_t value);
    static std::string GetLockedText(const AchieveItemDesc& desc);
    // Empty when no level follows the current one.
    static std::string GetNextLevelText(const AchieveItemDesc& desc, int32_t level);
    // The icon's frame name in GameStrDef::ACHIEVE_FRAME_FILEPATH + ACHIEVE_FRAME_FILENAME.
    static std::string GetIconName(const AchieveItemDesc& desc, int32_t level);
    // The text key of an item's title: the cumulative title for kind 0, else its medal's; empty
    // for a medal achievement without an earned level.
    static std::string GetTitleKey(const AchievementItem& item);

private:
    std::vector<AchievementItem> mNewAchieves;
    std::map<std::string, AchievementData> mPlayerAchievements;
    std::map<AchievementID, AchieveItemDesc> mDescs;
    std::map<std::string, std::vector<uint32_t>> mPlayerPets;
};

} // namespace HalvornGame
