/*
 * Checks how GameDifficultyModel reads the 909-byte section records and which tables it refuses.
 * One record is written by hand at fixed offsets, so the expected values do not depend on the
 * offsets the reader uses. Variants of that record with another speed or stage then go through
 * Load, as a shipped table or as an update laid over one. The section count and the log lines show
 * which table was kept.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameDifficultyModel.h"
#include "GameTables.h"
#include "TestSupport.h"

namespace DifficultyInfoTestCases {

using HalvornGame::DifficultyInfo;
using HalvornGame::GameDifficultyModel;

namespace {

// One 909-byte record written out field by field from the table's layout.
std::string HandRecord() {
    // The fields follow each other without gaps: the two lists at 9 and 393 are 384 bytes wide,
    // the stage at 777 takes 4, and the lists at 781 and 845 are 64 wide, which ends at 909.
    std::string r(909, '\0');
    // Low byte first: 0x05DC is 5 * 256 + 220 = 1500.
    const char distance[] = {'\xDC', '\x05', '\x00', '\x00'}; // 1500
    r.replace(0, 4, distance, 4);
    r[4] = '\x01';                                         // background change
    // 0x0320 is 3 * 256 + 32 = 800, starting at the odd offset 5.
    const char speed[] = {'\x20', '\x03', '\x00', '\x00'}; // 800
    r.replace(5, 4, speed, 4);
    // Each replace removes as many bytes as it puts in. Any other length would shift the fields
    // behind it and change the record size.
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
    // This field is full as well, and the weights directly behind it must not be drawn into the
    // text.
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
    // An index equal to the count is already outside and gives null.
    EXPECT_EQ(model.GetSectionInfo(2), nullptr);
}

// The table states 908 bytes a record. Reading it with offsets meant for 909 would misplace
// fields, so the model stays empty.
TEST(DifficultyInfoTest, ATableOfAnotherRecordSizeLeavesNoSections) {
    gametables::TableSandbox tables;
    tables.Write("DifficultyInfo.bin", gametables::Table({HandRecord()}, 908));
    GameDifficultyModel model;
    model.Init("DifficultyInfo.bin");
    EXPECT_EQ(model.GetCount(), 0u);
}

// A hand-made section with a speed and a stage of its own.
std::string Section(uint32_t speed, int32_t stage) {
    // Starting from the full record keeps the other fields valid, so only the speed or the stage
    // can be the cause of a refusal.
    std::string r = HandRecord();
    gametables::PutU32(r, DifficultyInfo::kSpeedOffset, speed);
    gametables::PutU32(r, DifficultyInfo::kStageOffset, static_cast<uint32_t>(stage));
    return r;
}

// A table laid over the shipped one is refused, with a log line, when a run could not play it:
// more sections than 16-bit section numbers reach, a speed that never moves or streams courses
// without end, a stage below the first. The shipped table is kept then.
TEST(DifficultyInfoTest, AnUnplayableUpdatedTableGivesWayToTheShippedOne) {
    const std::string good = Section(800, 1);
    // 32769 sections are one too many: 32768 sections have the indexes 0 to 32767, the most a
    // signed 16-bit number can hold.
    const std::vector<std::string> tooMany(GameDifficultyModel::kMaxSections + 1, good);
    const std::vector<std::string> most(GameDifficultyModel::kMaxSections, good);
    struct Case {
        const char* what;
        std::vector<std::string> records;
        const char* refusal; // null: accepted
    } cases[] = {
        {"one section more than 16-bit numbers reach", tooMany, "32769 sections, more than 32768"},
        {"as many as they reach", most, nullptr},
        {"speed 0", {good, Section(0, 1)}, "speed 0 in section 1"},
        {"speed 2^32 - 1", {Section(4294967295u, 1)}, "speed 4294967295 in section 0"},
        {"speed just below the range", {Section(DifficultyInfo::kMinSpeed - 1, 1)}, "speed 99"},
        {"speed just above the range", {Section(DifficultyInfo::kMaxSpeed + 1, 1)}, "speed 3001"},
        {"speeds at both ends",
         {Section(DifficultyInfo::kMinSpeed, 1), Section(DifficultyInfo::kMaxSpeed, 2)},
         nullptr},
        {"stage -2^31", {good, Section(800, INT32_MIN)}, "stage -2147483648 in section 1"},
        {"stage 0", {Section(800, 0)}, "stage 0"},
    };
    // Each case gets its own sandbox, so an updated table does not carry over into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gametables::TableSandbox tables;
        // Three shipped sections, a number no updated table in the cases has, so a count of 3
        // proves which table was kept.
        tables.Write("DifficultyInfo.bin", gametables::Table({good, good, good}, 909));
        tables.Update("DifficultyInfo.bin", gametables::Table(c.records, 909));
        testsupport::LogCapture log;
        GameDifficultyModel model;
        model.Load("DifficultyInfo.bin");
        if (c.refusal == nullptr) {
            EXPECT_EQ(model.GetCount(), c.records.size());
            EXPECT_FALSE(log.Contains("refused"));
            continue;
        }
        // The text names the value and, in some cases, the section counted from 0. Speeds 99 and
        // 3001 lie just outside the range, which makes 100 and 3000 the last accepted ones.
        EXPECT_TRUE(log.Contains(c.refusal));
        EXPECT_TRUE(log.Contains("DifficultyInfo.bin: 3 sections kept"));
        ASSERT_EQ(model.GetCount(), 3u);
        EXPECT_EQ(model.GetSectionInfo(2)->GetSpeed(), 800u);
    }
}

// With no other table to fall back on, the model ends up empty. One bad section is enough: the
// playable first record is dropped along with the second, whose speed is 0.
TEST(DifficultyInfoTest, AnUnplayableShippedTableLeavesNoSections) {
    gametables::TableSandbox tables;
    tables.Write("DifficultyInfo.bin", gametables::Table({HandRecord(), Section(0, 1)}, 909));
    testsupport::LogCapture log;
    GameDifficultyModel model;
    model.Load("DifficultyInfo.bin");
    EXPECT_EQ(model.GetCount(), 0u);
    EXPECT_TRUE(log.Contains("DifficultyInfo.bin: 0 sections kept"));
}

} // namespace DifficultyInfoTestCases
