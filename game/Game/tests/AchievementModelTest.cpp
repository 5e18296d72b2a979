// The achievement model: a description record built by hand from its byte layout, the table
// lookups (the first row of an id stays), the players' values and the achievement texts.

#include "AchievementModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Config/tests/GameTables.h"
#include "GameStrDef.h"

namespace AchievementModelTestCases {

namespace {

using HalvornGame::AchieveItemDesc;
using HalvornGame::AchievementItem;
using HalvornGame::AchievementModel;

// A 473-byte description written field by field from the layout.
std::string AchieveRecord(int32_t id, const std::vector<uint32_t>& levels, const std::string& name,
                          const std::string& value, const std::string& locked, const std::string& next,
                          const std::string& icon) {
    // The bytes go in layout order: 4 for the id, 1 spare, five thresholds of 4, then texts of
    // 128, 64, 64, 128 and 64. That makes 25 + 448 = 473, with the texts starting at 25, 153, 217,
    // 281 and 409.
    std::string r;
    // The low byte goes first, so 0x01020304 is stored as 04 03 02 01. The braces build the string
    // from a list of characters, which keeps the zero bytes that would end a C string.
    r += std::string{static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF),
                     static_cast<char>((id >> 16) & 0xFF), static_cast<char>((id >> 24) & 0xFF)};
    r += '\x7F'; // the byte nobody reads
    // Five thresholds are written whatever the caller gives, with 0 for those left out; a shorter
    // list would otherwise shift the texts off their offsets.
    for (size_t i = 0; i < 5; ++i) {
        const uint32_t v = i < levels.size() ? levels[i] : 0;
        r += std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    }
    // Cuts a long text and pads a short one with zeros, so a field takes exactly its width. A text
    // as long as the field gets no zero at its end. The min keeps the unsigned subtraction from
    // wrapping when the text is longer than the field.
    const auto field = [&r](const std::string& text, size_t width) {
        r += text.substr(0, width) + std::string(width - std::min(width, text.size()), '\0');
    };
    field(name, 128);
    field(value, 64);
    field(locked, 64);
    field(next, 128);
    field(icon, 64);
    return r;
}

TEST(AchieveItemDescTest, ARecordDecodesFieldByField) {
    // Id 0x01020304, thresholds 0, 10, 0x100, 0x10000, 0x01000000; the icon base fills its whole
    // field with no terminator.
    const std::string bytes =
        AchieveRecord(0x01020304, {0xAAAAAAAA, 10, 0x100, 0x10000, 0x01000000}, "Runner", "Ran %d m",
                      "Run %d m to start", "Next: %d m", std::string(64, 'i'));
    // This one stops the test on failure, because the checks below index up to byte 409.
    ASSERT_EQ(bytes.size(), AchieveItemDesc::kRecordSize);
    // Spot checks of the layout itself, so the builder above cannot drift.
    EXPECT_EQ(static_cast<uint8_t>(bytes[5]), 0xAAu);
    // Threshold 1 begins at 5 + 4 = 9, low byte first.
    EXPECT_EQ(bytes[9], 10);
    EXPECT_EQ(bytes.substr(25, 6), "Runner");
    EXPECT_EQ(bytes.substr(153, 8), "Ran %d m");
    EXPECT_EQ(bytes.substr(217, 3), "Run");
    EXPECT_EQ(bytes.substr(281, 4), "Next");
    EXPECT_EQ(bytes[409], 'i');

    const AchieveItemDesc desc = AchieveItemDesc::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(desc.id, 0x01020304);
    EXPECT_EQ(desc.reserved, 0x7F);
    EXPECT_EQ(std::vector<uint32_t>(desc.levelValues, desc.levelValues + 5),
              (std::vector<uint32_t>{0xAAAAAAAA, 10, 0x100, 0x10000, 0x01000000}));
    EXPECT_EQ(desc.name, "Runner");
    EXPECT_EQ(desc.valueText, "Ran %d m");
    EXPECT_EQ(desc.lockedText, "Run %d m to start");
    EXPECT_EQ(desc.nextLevelText, "Next: %d m");
    // No zero ends this text, so decoding has to stop at the field's width.
    EXPECT_EQ(desc.iconBase, std::string(64, 'i'));
}

class AchievementModelTest : public ::testing::Test {
protected:
    // Two rows share id 3 but differ in name and thresholds, so a lookup shows which one was kept.
    // The row of -7 has no thresholds, and its texts hold conversions other than a single plain
    // integer.
    void SetUp() override {
        tables.Write(HalvornGame::GameStrDef::ACHIEVEMENT_DESC_INFO,
                     gametables::Table({AchieveRecord(3, {0, 5, 50, 500, 5000}, "Coins", "%d coins",
                                                      "Collect %d coins", "Next medal at %d", "coin"),
                                        AchieveRecord(3, {0, 1, 2, 3, 4}, "Second", "", "", "", ""),
                                        AchieveRecord(-7, {}, "Odd %s", "%s %n", "%d%d", "%*d", "neg")},
                                       AchieveItemDesc::kRecordSize));
    }
    gametables::TableSandbox tables;
};

TEST_F(AchievementModelTest, TheFirstRowOfAnIdKeepsItsPlace) {
    AchievementModel model;
    const AchieveItemDesc* coins = model.GetAchieveItemDesc(3);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->name, "Coins");
    // The second row of id 3 has 2 here, so 50 shows that it did not overwrite the first row's
    // thresholds.
    EXPECT_EQ(coins->levelValues[2], 50u);
    ASSERT_NE(model.GetAchieveItemDesc(-7), nullptr);
    EXPECT_EQ(model.GetAchieveItemDesc(4), nullptr);
}

// The next-level text uses the threshold one past the given level: level 0 takes entry 1 (5),
// level 2 takes entry 3 (500), and level 4 has none after it. Level -1 gives an empty text too,
// although entry 0 exists.
TEST_F(AchievementModelTest, TextsFormatOneIntegerAndShowOthersAsTheyStand) {
    AchievementModel model;
    const AchieveItemDesc& coins = *model.GetAchieveItemDesc(3);
    // Both ids have a row from SetUp, which the dereferences rely on: an id without a row gives
    // null.
    const AchieveItemDesc& odd = *model.GetAchieveItemDesc(-7);
    const struct {
        const char* name;
        std::string got;
        std::string want;
    } cases[] = {
        {"value", AchievementModel::GetValueText(coins, 42), "42 coins"},
        {"locked: the level-1 threshold", AchievementModel::GetLockedText(coins), "Collect 5 coins"},
        {"next after none", AchievementModel::GetNextLevelText(coins, 0), "Next medal at 5"},
        {"next after silver", AchievementModel::GetNextLevelText(coins, 2), "Next medal at 500"},
        {"nothing after diamond", AchievementModel::GetNextLevelText(coins, 4), ""},
        {"nothing after a level out of range", AchievementModel::GetNextLevelText(coins, 77), ""},
        {"nothing before level 0", AchievementModel::GetNextLevelText(coins, -1), ""},
        {"a string conversion is not formatted", AchievementModel::GetValueText(odd, 9), "%s %n"},
        {"two conversions are not formatted", AchievementModel::GetLockedText(odd), "%d%d"},
        {"a star width is not formatted", AchievementModel::GetNextLevelText(odd, 1), "%*d"},
        {"icon: base and decimal level", AchievementModel::GetIconName(coins, 3), "coin3"},
        {"icon of a negative id's record", AchievementModel::GetIconName(odd, 0), "neg0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.name;
    }
    // A long result is cut to the limit.
    EXPECT_EQ(AchievementModel::FormatText("%d" + std::string(300, 'x'), 1).size(), 255u);
}

TEST_F(AchievementModelTest, PlayersValuesAndPets) {
    AchievementModel model;
    EXPECT_EQ(model.GetAchievementData("nobody"), nullptr);
    EXPECT_EQ(model.GetAchievementValue("nobody", 3), 0u);
    EXPECT_EQ(model.GetAchievementData("nobody"), nullptr) << "asking never creates";
    AchievementItem item;
    item.id = 3;
    item.kind = 1;
    item.value = 77;
    item.level = 2;
    // The player's values come back by reference, indexed by achievement id, so this assignment
    // changes the model itself and the next lookup reads 77.
    model.AddAchievementData("p1")[item.id] = item;
    EXPECT_EQ(model.GetAchievementValue("p1", 3), 77u);
    EXPECT_EQ(model.GetAchievementValue("p1", 4), 0u) << "an unknown achievement of a known player";
    EXPECT_TRUE(model.GetPlayerPetVec("p1").empty());
    // The pet list is also a reference: the pushed 24 has to show up in the next call.
    model.GetPlayerPetVec("p1").push_back(24);
    EXPECT_EQ(model.GetPlayerPetVec("p1"), (std::vector<uint32_t>{24}));
    EXPECT_TRUE(model.GetNewAchieveVec().empty());
}

// Kind 0 has the same title at levels 0 and 3. In the rows of the other kinds the level decides: 1
// to 4 run from bronze to diamond, and 0, 5 and -1 give an empty key.
TEST(AchievementModelTitleTest, KindAndLevelPickTheTitleKey) {
    const struct {
        uint32_t kind;
        int32_t level;
        const char* key;
    } cases[] = {
        {0, 0, "TEXT_Cumulative_Achievement"},
        {0, 3, "TEXT_Cumulative_Achievement"},
        {1, 1, "TEXT_Bronze_Medal"},
        {2, 2, "TEXT_Silver_Medal"},
        {1, 3, "TEXT_Gold_Medal"},
        {3, 4, "TEXT_Diamond_Medal"},
        {1, 0, ""},
        {1, 5, ""},
        {1, -1, ""},
    };
    for (const auto& c : cases) {
        AchievementItem item;
        item.kind = c.kind;
        item.level = c.level;
        EXPECT_EQ(AchievementModel::GetTitleKey(item), c.key) << c.kind << "/" << c.level;
    }
}

TEST(AchievementModelEmptyTest, WithoutTheTableThereAreNoDescriptions) {
    // Nothing is written into this sandbox, so the lookups have to answer null without a table.
    gametables::TableSandbox tables;
    AchievementModel model;
    EXPECT_EQ(model.GetAchieveItemDesc(1), nullptr);
    EXPECT_EQ(model.GetAchieveItemDesc(3), nullptr);
}

} // namespace

} // namespace AchievementModelTestCases
