#include <gtest/gtest.h>

#include "GameDifficultyModel.h"
#include "GameTables.h"

namespace DifficultyInfoTestCases {

using HalvornGame::DifficultyInfo;
using HalvornGame::GameDifficultyModel;

namespace {

// One 909-byte record written out field by field from the table's layout.
std::string HandRecord() {
    std::string r(909, '\0');
    const char distance[] = {'\xDC', '\x05', '\x00', '\x00'}; // 1500
    r.replace(0, 4, distance, 4);
    r[4] = '\x01';                                         // background change
    const char speed[] = {'\x20', '\x03', '\x00', '\x00'}; // 800
    r.replace(5, 4, speed, 4);
    r.replace(9, 13, "Demo_1;Demo_2");
    r.replace(393, 7, "0.5;0.5");
    const char stage[] = {'\x02', '\x00', '\x00', '\x00'};
    r.replace(777, 4, stage, 4);
    r.replace(781, 3, "0;3");
    r.replace(845, 7, "0.7;0.3");
    return r;
}

} // namespace

TEST(DifficultyInfoTest, ReadsARecordBuiltByHand) {
    gametables::TableSandbox tables;
    std::string second = HandRecord();
    second[4] = '\0';
    // Unterminated lists stop at the field's end instead of running into the next field.
    second.replace(9, 384, std::string(384, 'a'));
    second.replace(781, 64, std::string(64, '1'));
    tables.Write("DifficultyInfo.bin", gametables::Table({HandRecord(), second}, 909));
    GameDifficultyModel model;
    model.Init("DifficultyInfo.bin");
    ASSERT_EQ(model.GetCount(), 2u);
    const DifficultyInfo* info = model.GetSectionInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDistance(), 1500);
    EXPECT_TRUE(info->GetBgChange());
    EXPECT_EQ(info->GetSpeed(), 800u);
    EXPECT_EQ(info->GetLevelNames(), "Demo_1;Demo_2");
    EXPECT_EQ(info->GetLevelWeights(), "0.5;0.5");
    EXPECT_EQ(info->GetStage(), 2);
    EXPECT_EQ(info->GetFlyStarTypes(), "0;3");
    EXPECT_EQ(info->GetFlyStarWeights(), "0.7;0.3");
    const DifficultyInfo* other = model.GetSectionInfo(1);
    EXPECT_FALSE(other->GetBgChange());
    EXPECT_EQ(other->GetLevelNames(), std::string(384, 'a'));
    EXPECT_EQ(other->GetLevelWeights(), "0.5;0.5");
    EXPECT_EQ(other->GetFlyStarTypes(), std::string(64, '1'));
    EXPECT_EQ(model.GetSectionInfo(2), nullptr);
}

TEST(DifficultyInfoTest, ATableOfAnotherRecordSizeLeavesNoSections) {
    gametables::TableSandbox tables;
    tables.Write("DifficultyInfo.bin", gametables::Table({HandRecord()}, 908));
    GameDifficultyModel model;
    model.Init("DifficultyInfo.bin");
    EXPECT_EQ(model.GetCount(), 0u);
}

} // namespace DifficultyInfoTestCases
